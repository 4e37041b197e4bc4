// Double entry from the journal window.
#pragma once

#include "core/doubleentry.h"
#include "journal/journal.h"

#include <QDialog>

#include <functional>
#include <map>
#include <vector>

class QLineEdit;

namespace tala {

struct Method;

namespace shell {

// "Расхождения": the boxes where a record's second entry differs from its first, each with its
// item, the first entry's text, the second entry's, and a field for what the paper says. Accepted
// only when every field holds a text the entry window would take there.
class DifferencesDialog : public QDialog {
    Q_OBJECT
public:
    DifferencesDialog(QWidget *parent, const EntryWindowDecl &decl, qint64 record,
                      std::vector<EntryDifference> differences);

    // The paper's text of every difference, by its box, once accepted.
    std::map<QString, QString> paper() const;
    // The field of a difference's box; nullptr for none.
    QLineEdit *paperField(const QString &box) const;
    // Accepts when every field is filled as it should be; otherwise says which is not.
    void settlePressed();

private:
    const EntryWindowDecl &m_decl;
    std::vector<EntryDifference> m_differences;
    std::vector<QLineEdit *> m_fields; // one for each difference
};

// "Проверить вводом" for a record: its method's entry window opened empty, in its own keystroke
// scheme, its title saying it is a second entry of the record; "Результат" compares the two entries.
// Where they agree the record is verified and the results show as usual; where they differ the
// boxes are marked and the differences listed to be settled against the paper, after which the
// record is corrected, scored again and verified, and the results of the settled sheet show.
// A record whose second entry is stored already, its differences waiting for another operator,
// opens the list straight away. `changed` is told when the record was verified or its second
// entry stored. False, with a message said, when the entry cannot begin.
bool checkByEntry(QWidget *parent, qint64 record, std::function<void()> changed);

} // namespace shell

} // namespace tala
