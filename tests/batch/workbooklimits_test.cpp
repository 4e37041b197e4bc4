// A workbook that cannot be whole is not written: past the rows a sheet holds, the writer refuses
// the next row, and when it is dropped no workbook stands at its path looking whole.
#include "batch/datatable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

class WorkbookLimitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pastTheLastRowNothingIsLeft();
};

void WorkbookLimitsTest::pastTheLastRowNothingIsLeft()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.xlsx"));
    {
        std::unique_ptr<tala::batch::DataWriter> writer = tala::batch::xlsxWriter(path, false);
        tala::batch::DataColumn id;
        id.kind = tala::batch::DataColumn::Kind::Id;
        id.name = QStringLiteral("id");
        QVERIFY(writer->begin({id}, QStringLiteral("lsi")));
        tala::batch::DataRow row;
        row.texts = {QByteArray("s")};
        row.numbers = {std::nan("")};
        for (qint64 r = 0; r < tala::batch::kXlsxMaxRows; ++r)
            QVERIFY(writer->write(row));
        QVERIFY(!writer->write(row));
        QVERIFY(writer->error().contains(QString::number(tala::batch::kXlsxMaxRows)));
    }
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(WorkbookLimitsTest)
#include "workbooklimits_test.moc"
