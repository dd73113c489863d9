// The print dialog and the print-setup dialog of the engine. Tests replace them with a
// responder that sees the printer the dialog would show and answers accept or cancel.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

enum class PrinterChoice { Dialog = 0, SetupDialog = 1, Defaults = 2 };

// Runs the dialog for `printer`; true when the user accepted (the printer then holds the
// choices). Needs a QApplication: false without one.
bool RunPrintDialog(QPrinter& printer, PrinterChoice kind, QWidget* owner);

using PrintDialogResponder = std::function<bool(QPrinter& printer, PrinterChoice kind)>;
// Installs a responder in place of the real dialogs (an empty one restores them).
void SetPrintDialogResponder(PrintDialogResponder responder);
