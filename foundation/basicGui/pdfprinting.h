#pragma once

#include <QString>

#include <functional>

class QPrinter;

namespace basicGui {

// Prints through print() into the PDF file fileName, written whole: the printer writes into a
// private temporary folder, and the finished file replaces fileName in one step, so that a
// failed print leaves an earlier file as it was and the printer never follows a link at the
// name. A target that basic::WholeFile refuses (a link or file another user put there) is left
// alone. False, with the reason, when nothing was written.
bool printPdfWhole(
    const QString& fileName, const std::function<void(QPrinter&)>& print, QString* reason);

} // namespace basicGui
