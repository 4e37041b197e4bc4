// The journal: records of saved sheets, their audit trail, double entry and upkeep.
#pragma once

#include "core/doubleentry.h"
#include "core/scoring.h"
#include "journal/location.h"
#include "methods/method.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tala::journal {

// The stable key a record names its method by (its Latin name); empty for none.
QString methodKey(const Method &method);
// The method of a key, or of a menu entry, in any case; nullptr for none.
const Method *methodByKey(const QString &key);

// Codes and notes: at most this many characters, no control character.
constexpr qsizetype kMaxTextLength = 200;
// Why the text cannot be stored as the named field ("the code", "the note"); empty when it can.
// A required text must not be empty. The field's name is English, marked with
// QT_TRANSLATE_NOOP("tala", …), and translated only into a fault's message.
QString textFault(const char *field, const QString &text, bool required);

// What would make two codes that look alike different subjects: an invisible character (U+200B,
// U+FEFF, a soft hyphen, …) anywhere, any white space but the plain space anywhere, a plain space
// at either end; the first found, with its code point.
struct Lookalike {
    enum Kind { None, Invisible, OtherSpace, EdgeSpace };
    Kind kind = None;
    char32_t point = 0;
};
Lookalike lookalike(const QString &code);
// Why the text cannot be a subject's code: textFault's reasons, then lookalike()'s. Empty when it
// can.
QString codeFault(const char *field, const QString &code);

// Why the day cannot be a day of testing: not a date, or after `today` (the local date, when
// not given). Empty when it can.
QString testedOnFault(const QDate &day, QDate today = {});
// Why a journal that nothing has been saved to cannot be opened for reading: the one text
// Journal::open() gives for it, which commands that only read take for an empty journal.
QString nothingSavedYet(const Location &location);

// Who is saving: the user's login name and the workstation's host name.
struct Actor {
    QString login;
    QString host;
};
Actor currentActor();

// A scored sheet, to be saved.
struct Sheet {
    const Method *method = nullptr;
    QString rating;  // the rating, for a window with a rating switch; empty for the others
    QString answers; // the box texts as answersText() gives them
    QString values;  // the value labels' texts as valuesText() gives them
    QChar decimalSeparator = QLatin1Char('.'); // the separator the values were written with
    QString code;                              // the subject's code (never a name)
    QDate testedOn;
    QString note;
};
// The sheet of an entry window's boxes and the texts its scoring step wrote.
Sheet makeSheet(const Method &method, const AnswerSheet &answers, const LabelTexts &values,
                QChar decimalSeparator);

// A record as the journal lists it. Times are UTC, ISO 8601 with milliseconds
// ("2026-05-04T09:30:00.125Z"); dates are ISO 8601 ("2026-05-04").
struct RecordSummary {
    qint64 id = 0;
    QString method; // the method's key
    QString rating;
    QString code;
    QString testedOn;
    QString savedAt;
    QString savedBy;
    bool verified = false;
};

// A summary with its texts in UTF-8, as the database keeps them: what a list of many records
// writes out as it is read. The texts are valid only while the function given them runs.
struct StoredSummary {
    qint64 id = 0;
    QByteArrayView method, rating, code, testedOn, savedAt, savedBy;
    bool verified = false;
};

// One entry of a record's answers: 1 the first, 2 the second (typed again to check the first).
struct Entry {
    int number = 1;
    QString rating;
    QString answers; // as answersText() gives them
    QString enteredBy;
    QString host;
    QString enteredAt;
};

struct Record : RecordSummary {
    QString note;
    QString host;
    QString programVersion;
    QChar decimalSeparator;
    QString values; // as valuesText() gives them
    QString verifiedBy;
    QString verifiedAt;
    std::vector<Entry> entries; // by number
};

struct Filter {
    QString code;       // exactly this code
    QString codePrefix; // codes that begin with this
    QString method;     // a method's key
    QDate from, to;     // tested on these days or between them
    bool unverifiedOnly = false;
};

// How many records pass a filter, and the highest number among them (0 for none).
struct Extent {
    qint64 count = 0;
    qint64 last = 0;
};

// What an export reads of a record beyond its summary.
struct ExportedRecord : RecordSummary {
    QChar decimalSeparator;
    QByteArray values; // as valuesText() gives them, in UTF-8
};

// The orders a list of records is read in, a page at a time; ties go by the record's number, in
// the same direction. Codes, operators and methods' keys compare by code point; Method is the
// order of the methods' menu entries (as the program's list of methods sorts them), then rating;
// SavedAt is the order the records were saved in, which is their numbers' order.
enum class Order { TestedOn, Code, Method, Operator, SavedAt };
struct Sorting {
    Order by = Order::TestedOn;
    bool descending = false;
};

// What the program's settings ask of double entry ("journal/otherOperators"): the second entry
// typed by an operator other than the one who saved the sheet, and its differences settled by an
// operator other than the one who typed it.
struct EntryRules {
    bool otherOperators = false;
};
EntryRules entryRules();

// Boxes compared between the two entries of records' sheets, and how many differed.
struct Agreement {
    QString operatorName; // empty for all operators together
    qint64 compared = 0;
    qint64 differing = 0;
    // Differing boxes per thousand compared; nullopt with none compared.
    std::optional<double> perThousand() const
    {
        return compared > 0 ? std::optional<double>(1000.0 * double(differing) / double(compared))
                            : std::nullopt;
    }
};

// One line of the audit trail: who did what when, and the value before and after.
struct AuditEntry {
    qint64 id = 0;
    QString at;
    QString actor;
    QString host;
    QString what;      // save, correct, delete, export, erase, backup, entry, settle, verify, seal, rechain
    qint64 record = 0; // 0 where the line is about no one record
    // A save of many sheets in one transaction on SQLite, whose records are numbered one after
    // another, has one line: its records are `record` to `lastRecord`. 0 for the other lines.
    qint64 lastRecord = 0;
    // The code and values: empty in the lines of a subject erased.
    QString code;
    QString field;
    QString before;
    QString after;
};

// What a record's code, date or note is corrected to.
enum class Field { Code, TestedOn, Note };

// A journal, open. Every change is one transaction: a save stores the record, its answers and
// its audit line together or not at all. All SQL goes through prepared statements with bound
// values. An object is used from the thread that opened it.
class Journal {
public:
    enum class Open {
        CreateIfMissing, // a SQLite file and its folder are made on the first save
        Existing,        // a missing SQLite file is an error ("nothing saved yet")
    };

    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // The journal at the location, its schema brought up to date; nullptr with `error` set when
    // it cannot be opened (no server, no file, not a journal, made by a newer program).
    static std::unique_ptr<Journal> open(const Location &location, Open mode, QString &error,
                                         const Actor &actor = currentActor());

    const Location &location() const;
    // The last failure, one line: what failed and the database's own words.
    const QString &error() const;

    // The new record's number, or nullopt (error() says why; nothing was stored).
    std::optional<qint64> save(const Sheet &sheet);
    // Many sheets in one transaction (`tala score --save`): begin(), add() each, commit(). A
    // failed add() or commit() leaves nothing of the transaction; rollback() drops it on purpose.
    // The sheets go to the database some hundred at a time, so a fault of the database may show
    // only at a later add() or at commit(). `source` (a file's name) is said in the audit. On
    // SQLite the transaction's records have one audit line together, written by commit(); on
    // PostgreSQL, where other processes' records may come between them, one each.
    bool begin(const QString &source = {});
    bool add(const Sheet &sheet);
    bool commit();
    void rollback();

    // Every record that passes the filter, by day of testing.
    std::optional<std::vector<RecordSummary>> list(const Filter &filter);
    // The same records handed to `take` one at a time as one query reads them, so that memory
    // stays the same however many the journal holds; `take` returns false to stop there. The
    // journal takes no other request before it returns. False with error() set when reading failed.
    bool forEach(const Filter &filter, const std::function<bool(const StoredSummary &)> &take);
    // With `through`, only the records numbered up to it.
    bool forEachExported(const Filter &filter, qint64 through,
                         const std::function<bool(const ExportedRecord &)> &take);
    // What a group's summary reads of each record that passes the filter, of the rating where one
    // is given and verified ones only when asked: its number, its stored values (valuesText(), in
    // UTF-8) and their decimal separator, no other column, by number.
    bool forEachStoredValues(const Filter &filter, const std::optional<QString> &rating, bool verifiedOnly,
                             const std::function<bool(qint64, QChar, const QByteArray &)> &take);
    // The methods' keys and ratings of the records that pass the filter (verified ones only when
    // asked), each pair once, sorted.
    std::optional<std::vector<std::pair<QString, QString>>> methodsAndRatings(const Filter &filter,
                                                                              bool verifiedOnly);
    std::optional<Extent> extent(const Filter &filter);
    // How many records pass the filter.
    std::optional<qint64> count(const Filter &filter);
    // A page of the records that pass the filter, in the order: at most `limit` of those after
    // `after` (the last record of the page before), or from the first when `after` is null.
    std::optional<std::vector<RecordSummary>> page(const Filter &filter, Sorting sorting,
                                                   const RecordSummary *after, int limit);
    // nullopt with error() empty for a record that does not exist.
    std::optional<Record> record(qint64 id);
    // The codes in the journal, sorted, each once.
    std::optional<QStringList> codes();
    // At most `limit` codes that begin with `prefix` in any case, sorted, each once; none for an
    // empty prefix. Found in the index of codes, so the time does not grow with the journal.
    std::optional<QStringList> codesBeginning(const QString &prefix, int limit);

    // Corrections and deletions, each with its audit line; false when the record does not exist
    // (error() says so) or the change failed.
    bool correct(qint64 id, Field field, const QString &value);
    bool remove(qint64 id);
    // Deletes every record of the code, and takes the code and values out of its audit lines (and
    // out of the lines under the code of records deleted before); how many records there were.
    std::optional<int> erase(const QString &code);
    // Double entry. A record's sheet typed a second time (its answers as answersText() gives them)
    // is compared box by box with the first entry, the record's own answers
    // (core/doubleentry.h). Where they agree, the record is verified by whoever typed the second.
    // Where they differ, the operator settles each difference with what the paper says (by the
    // difference's box name, any text the window would take): the record's answers are corrected
    // to it, scored again with the method's step, its values stored and the record verified by
    // whoever settled. The audit keeps both entries, every choice and each correction. A record
    // has one second entry; a verified record takes none.
    //
    // The second entry stored (with its comparison, for the agreement rates), in one transaction
    // with the record's verification when the two agree; what the comparison found, or nullopt
    // when refused (error() says why; nothing was stored).
    std::optional<EntryComparison> enterAgain(qint64 id, const QString &rating, const QString &answers,
                                              EntryRules rules = {});
    // The differences of the record's stored second entry settled.
    bool settle(qint64 id, const std::map<QString, QString> &paper, EntryRules rules = {});
    // Both in one transaction: the second entry stored and its differences settled; with the
    // entries agreeing, `paper` is not read.
    bool verify(qint64 id, const QString &rating, const QString &answers,
                const std::map<QString, QString> &paper, EntryRules rules = {});
    // The differences between a record's entries still to be settled: none for a record without a
    // second entry or already verified. nullopt when the record cannot be read.
    std::optional<EntryComparison> unsettled(qint64 id);
    // The agreement of second entries with first entries: overall first (its operator empty),
    // then for each operator, by login name, over the comparisons in which they typed either
    // entry.
    std::optional<std::vector<Agreement>> agreement();
    // The audit line of an export, written by whoever exports.
    bool noteExport(const QString &method, int records, const QString &where);

    std::optional<std::vector<AuditEntry>> audit();

    // A copy of a SQLite journal taken while it is in use, to a file that must not exist yet.
    // For PostgreSQL, false with error() naming pg_dump.
    bool backup(const QString &file);

    // The database's own integrity check, every record whole, and every record scored again to
    // its stored values: the faults found, one a line; empty when all holds.
    std::optional<QStringList> check();

    // PostgreSQL, connected as the tables' owner: the operators' role given what saving, reading,
    // correcting, double entry and export need, and no more (journal/schema.h); said in the audit.
    bool setUpOperators(const QString &role);

    struct Private;

private:
    explicit Journal(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace tala::journal
