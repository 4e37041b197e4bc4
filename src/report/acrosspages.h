// Across records as report pages.
#pragma once

#include "commands/acrossrecords.h"
#include "report/overlaypainter.h"

#include <QString>

#include <vector>

class QPagedPaintDevice;

namespace tala::report {

// A day (YYYY-MM-DD) as the pages and windows write it: "01.09.2026".
QString dayText(const QString &iso);

// A comparison's number and its change from the column before (the numeric form's text) as the
// window and the page write them: with the given decimal separator, a rise with its "+".
QString comparedNumber(const QString &number, QChar separator);
QString changeText(const QString &change, QChar separator);

// The method's profile with no value of its own: the scales others are marked on, writing no
// value's text (not even "—" for an absent one).
std::vector<SectionGeometry> profileScales(const Method &method);
// Each record of a comparison as a profile, labelled by its day tested.
std::vector<Overlay> comparisonOverlays(const journal::AcrossReport &report);
// A group's mean as a profile, and the band of one standard deviation either side of it.
Overlay meanOverlay(const journal::AcrossReport &report);
OverlayBand deviationBand(const journal::AcrossReport &report);

// The paper of a comparison (the code, the method, each record's number, day tested, operator and
// verification, the values side by side with their changes, the profiles over one another) or a
// summary (the method, how the group was chosen, n, the figures rounded to two decimals, the
// mean profile with its band; no subject's code), A4 pages, more where the table needs them, each
// numbered "Страница N из M", the table's heading again on each page it goes on to.
// False when the device could not be drawn on.
bool paintAcrossReport(QPagedPaintDevice &device, const journal::AcrossReport &report);
// The same into a PDF file, which appears only once written whole; empty, or why it could not be.
QString writeAcrossPdf(const journal::AcrossReport &report, const QString &path);

} // namespace tala::report
