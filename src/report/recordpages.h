#pragma once

#include "core/profiledecl.h"
#include "report/reportpage.h"

#include <QDateTime>
#include <QString>

#include <map>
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

    // Every record read, in the order given, before anything is written: false at the first that
    // cannot be a page, with fault() and faultRecord() saying which and why.
    bool read(journal::Journal &journal, const std::vector<qint64> &ids, const QDateTime &printed);
    Fault fault() const { return m_fault; }
    qint64 faultRecord() const { return m_faultRecord; }
    const QString &faultMethod() const { return m_faultMethod; }

    const std::vector<ReportSheet> &sheets() const { return m_sheets; }

    // Why a report was not written.
    enum class WriteFault {
        None,
        Open,   // the file cannot be opened (detail: the file's words)
        Audit,  // the export could not be noted (detail: the journal's error())
        Draw,   // the pages could not be drawn
        Commit, // the file could not be written whole (detail: the file's words)
    };
    // The pages into one PDF file: the export noted in the journal's audit trail first, a line
    // per method; the file appears only once written whole.
    WriteFault writePdf(journal::Journal &journal, const QString &path, QString &detail) const;
    // The pages on a printer set up by the caller, the export noted first as on `where`.
    WriteFault print(journal::Journal &journal, QPagedPaintDevice &printer, const QString &where,
                     QString &detail) const;

private:
    bool noteExport(journal::Journal &journal, const QString &where, QString &detail) const;

    std::map<const Method *, ProfileDecl> m_profiles; // each method's once; the sheets point here
    std::vector<const Method *> m_methods;            // each sheet's method
    std::vector<ReportSheet> m_sheets;
    Fault m_fault = Fault::None;
    qint64 m_faultRecord = 0;
    QString m_faultMethod;
};

} // namespace tala::report
