// `tala score --pdf`, and results windows printed to a file.
#pragma once

#include "commands/scorecommand.h"
#include "report/reportpage.h"

#include <vector>

namespace tala::report {

// `tala score --pdf FILE`: every scored row a report page, its identifier as the code, the date
// tested and printed today, the operator the user running the command. The file appears only
// once it is written whole. Needs a QGuiApplication (the offscreen platform will do).
std::unique_ptr<batch::RowPages> openScorePdf(const batch::SheetScorer &scorer, const QString &path,
                                              QString &error);

// The sheets, a page each, as a PDF file written whole or not at all (a results window printed to
// a file); false with the reason.
bool writePdfFile(const QString &path, const QString &title, const std::vector<const ReportSheet *> &sheets,
                  QString &error);

} // namespace tala::report
