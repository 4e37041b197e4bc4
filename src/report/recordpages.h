// The journal's records as report pages.
#pragma once

#include "core/profiledecl.h"
#include "report/reportpage.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace tala {
struct Method;
namespace journal {
class Journal;
}
} // namespace tala

namespace tala::report {

// Records of the journal as their report pages show them: each record's code, date tested,
// method and rating, who saved it, its first entry's answers and the values as they were stored.
// `tala journal report` and the journal window make their reports through it.
//
// Every record is checked before anything is written, and read again for its page as the page is
// drawn, so that a report of a thousand records holds one at a time.
class RecordPages {
public:
    // Why a record cannot be a page.
    enum class Fault {
        None,
        Missing,       // no such record
        UnknownMethod, // a method this program does not know (faultMethod())
        Unreadable,    // its answers or values cannot be read
        Journal,       // the journal could not be read (the journal's error())
    };

    // Every record checked, in the order given: false at the first that cannot be a page, with
    // fault() and faultRecord() saying which and why. The journal must outlive the pages' use.
    bool read(journal::Journal &journal, const std::vector<qint64> &ids, const QDateTime &printed);
    Fault fault() const { return m_fault; }
    qint64 faultRecord() const { return m_faultRecord; }
    const QString &faultMethod() const { return m_faultMethod; }
    // How many pages: one a record.
    size_t count() const { return m_ids.size(); }

    // Why a report was not written.
    enum class WriteFault {
        None,
        Open,    // the file cannot be opened (detail: the file's words)
        Audit,   // the export could not be noted (detail: the journal's error())
        Changed, // a record went or changed since it was checked (detail: its number; fault() how)
        Draw,    // the pages could not be drawn
        Commit,  // the file could not be written whole (detail: the file's words)
    };
    // The pages into one PDF file: the export noted in the journal's audit trail first, a line
    // per method; the file appears only once written whole.
    WriteFault writePdf(const QString &path, QString &detail);
    // The pages on a printer set up by the caller, the export noted first as on `where`.
    WriteFault print(QPagedPaintDevice &printer, const QString &where, QString &detail);

private:
    // The page of a record, and its method; none with the fault set.
    std::optional<ReportSheet> page(qint64 id, const Method **method = nullptr);
    bool noteExport(const QString &where, QString &detail) const;

    journal::Journal *m_journal = nullptr;
    QDateTime m_printed;
    std::vector<qint64> m_ids;
    std::map<QString, int> m_perMethod; // records by method key, for the audit
    Fault m_fault = Fault::None;
    qint64 m_faultRecord = 0;
    QString m_faultMethod;
};

} // namespace tala::report
