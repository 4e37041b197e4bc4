#pragma once

#include "batch/scorecommand.h"

namespace tala::report {

// `tala score --pdf FILE`: every scored row a report page, its identifier as the code, the date
// tested and printed today, the operator the user running the command. The file appears only
// once it is written whole. Needs a QGuiApplication (the offscreen platform will do).
std::unique_ptr<batch::RowPages> openScorePdf(const batch::SheetScorer &scorer, const QString &path,
                                              QString &error);

} // namespace tala::report
