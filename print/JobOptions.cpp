#include "print/JobOptions.h"

#include <QPageLayout>
#include <QPrintEngine>

#include <set>
#include <string>

namespace qn {
namespace {

// Qt's print dialog keeps the options picked in a printer's Properties (its
// Job Options and Advanced pages, and pages per sheet) on the printer's print
// engine under this key, as one list of names and values in turn; Qt's own
// print engine hands them to CUPS with the job. The key is Qt's, not public
// API: Qt 6 defines it as 0xfe00 for its CUPS support.
const auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The options of a print job, as opposed to those of one printer's driver:
// they mean the same on every printer, so they stay when the printer changes.
bool IsJobOption(const QString& name) {
    static const std::set<QString> job{"job-hold-until", "job-billing",      "job-priority", "job-sheets",
                                       "number-up",      "number-up-layout", "page-set",     "page-ranges"};
    return job.contains(name);
}

// The paper as the print system names it: the page size's own key ("A4",
// "Letter", or the printer's name for one of its sizes), or its measures.
std::string MediaName(const QPageSize& size) {
    if (size.id() != QPageSize::Custom)
        return size.key().toStdString();
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    return "Custom." + QString::number(millimetres.width()).toStdString() + "x" +
           QString::number(millimetres.height()).toStdString() + "mm";
}

std::string Sides(QPrinter::DuplexMode duplex) {
    switch (duplex) {
    case QPrinter::DuplexNone:
        return "one-sided";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    case QPrinter::DuplexAuto:
        break;
    }
    return {}; // the printer's own default
}

} // namespace

QStringList CupsOptionsOf(const QPrinter& printer) {
    return printer.printEngine()->property(CupsOptionsKey).toStringList();
}

void SetCupsOptions(QPrinter& printer, const QStringList& options) {
    printer.printEngine()->setProperty(CupsOptionsKey, options);
}

QStringList JobOptionsOnly(const QStringList& options) {
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (IsJobOption(options[i]))
            kept << options[i] << options[i + 1];
    return kept;
}

std::vector<TJobOption> ChosenJobOptions(const QPrinter& chosen) {
    std::vector<TJobOption> options;
    const QStringList picked = CupsOptionsOf(chosen);
    for (qsizetype i = 0; i + 1 < picked.size(); i += 2)
        if (!picked[i + 1].isEmpty())
            options.emplace_back(picked[i].toStdString(), picked[i + 1].toStdString());
    // The PDF's page already has the chosen size and orientation; these let
    // the print system pick the paper and keep the page upright.
    const QPageLayout layout = chosen.pageLayout();
    options.emplace_back("media", MediaName(layout.pageSize()));
    options.emplace_back("orientation-requested", layout.orientation() == QPageLayout::Landscape ? "4" : "3");
    options.emplace_back("copies", std::to_string(chosen.copyCount()));
    if (chosen.copyCount() > 1)
        options.emplace_back("multiple-document-handling", chosen.collateCopies()
                                                               ? "separate-documents-collated-copies"
                                                               : "separate-documents-uncollated-copies");
    if (const std::string sides = Sides(chosen.duplex()); !sides.empty())
        options.emplace_back("sides", sides);
    if (chosen.colorMode() == QPrinter::GrayScale)
        options.emplace_back("print-color-mode", "monochrome");
    if (chosen.pageOrder() == QPrinter::LastPageFirst)
        options.emplace_back("outputorder", "reverse");
    return options;
}

} // namespace qn
