#pragma once

class QApplication;
class QGroupBox;
class QString;
class QWidget;

namespace tm2 {

// The program's look: a small sans-serif font close to the classic dialog
// font in width, frames drawn as etched lines with their caption on top,
// and colours of its own. Its style, font and palette are the whole
// application's and every widget class's, whatever the platform theme sets,
// then or later.
void applyAppLook(QApplication& app);

// The same frames and greyed captions for a dialog, drawn by a style sheet
// of the dialog's own (built when the dialog is first opened, so the main
// window never pays for it).
void giveDialogLook(QWidget* dialog);

// The dialogs' light grey background (RGB C0C0C0), with greyed text
// (RGB 5C5C5C) that stays readable on it.
void giveGreyBackground(QWidget* widget);

// A grey frame named after its control, at a twips rectangle of `parent`.
QGroupBox* makeGreyFrame(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width, int height);

// The look of the drive, folder and file lists and text boxes: black text
// on a white background, whatever the surrounding window's colours.
void giveListLook(QWidget* widget);

// The look of a short note laid over a dialog: black text on the classic
// pale yellow of a tooltip.
void giveNoteLook(QWidget* widget);

} // namespace tm2
