// SPDX-License-Identifier: GPL-3.0-or-later
// The system print dialog over Qt Print Support: QPrintDialog, which lists
// the CUPS destinations and offers a PDF file, and the window system's
// events handled while the printer service waits on the server.
//
// Implements: the dialog opened on the last destination, the job's
// orientation and copies; the choice read back as a destination or a file,
// the paper as Qt's page size, the orientation and the colour mode.
// Does not implement: page ranges or a selection (the job prints whole
// pages), printing itself (the printer service draws and sends the job).
#include "platform/qt/window/print_dialog.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "engine/charset.h"
#include "platform/dc/app.h"
#include "platform/i18n/messages.h"
#include "platform/print/print_dialog.h"

namespace {

class QtPrintDialog : public PrintDialog {
 public:
  PrintDialogAnswer Show(const PrintDialogRequest& request, PrintDialogChoice& choice,
                         std::string& why) override {
    // On a display only: a window on the off-screen platform has no user.
    if (!DisplayAvailable() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      why = Tr(N_("no print dialog can be shown here"));
      return PrintDialogAnswer::NotShown;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!request.destination.empty())
      printer.setPrinterName(QString::fromStdString(request.destination));
    printer.setCopyCount(std::max(1, request.copies));
    printer.setPageOrientation(request.orientation == PageOrientation::Landscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    QPrintDialog dialog(&printer);
    // The title the program's own dialogs name it by; Qt translates the rest.
    dialog.setWindowTitle(QString::fromStdString(Cp1252ToUtf8(Tr(N_("Print")))));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) {
      why = Tr(N_("the print dialog was cancelled"));
      return PrintDialogAnswer::Cancelled;
    }
    choice = PrintDialogChoice{};
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
      choice.file = printer.outputFileName().toStdString();
    else
      choice.destination = printer.printerName().toStdString();
    // The sheet as fed, in hundredths of a millimetre.
    const QSizeF sheet = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    const int shorter = int(std::lround(std::min(sheet.width(), sheet.height()) * 100));
    const int longer = int(std::lround(std::max(sheet.width(), sheet.height()) * 100));
    if (shorter > 0) {
      choice.paperWidth = shorter;
      choice.paperLength = longer;
    }
    choice.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                             ? PageOrientation::Landscape
                             : PageOrientation::Portrait;
    choice.color = printer.colorMode() == QPrinter::Color;
    choice.copies = printer.copyCount();
    return PrintDialogAnswer::Chosen;
  }

  void HandleWindowEvents(int ms) override {
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() == app->thread())
      QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
  }
};

}  // namespace

void InstallQtPrintDialog() {
  static QtPrintDialog dialog;  // holds no state: it serves whichever application runs
  SetPrintDialog(&dialog);
}
