#pragma once

#include "ui/widgets/FlatButton.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tm2 {

class Host;
class LimitedTextBox;
struct TagEditorContents;

// The tag editor ("Edit Tag Information"): one song's tag texts and genre.
// "Okay" writes them into the song, "Wipe Tag" wipes its tag; either way
// the song tables are refreshed afterwards and the dialog closes. "Cancel"
// and the close box write nothing.
//
// Every close ends in `unloaded` (the main window's SetTop).
class TagEditorDialog : public QDialog {
    Q_OBJECT
public:
    TagEditorDialog(Host& host, std::function<void()> refreshTables, std::function<void()> unloaded,
                    QWidget* parent);

    // Fills every box anew and selects the genre list's entry.
    void fill(const TagEditorContents& contents);

    void done(int result) override;

private:
    void buildFrame();
    void buildButtons();
    void setUpHover();
    void buildLeftOutNote();
    void showLeftOut(LimitedTextBox* box, const QString& characters);
    void okay();
    void wipeTag();

    Host& host_;
    std::function<void()> refreshTables_;
    std::function<void()> unloaded_;
    QGroupBox* fileInfoFrame_ = nullptr;   // Frame3
    LimitedTextBox* titleBox_ = nullptr;   // Text1
    LimitedTextBox* artistBox_ = nullptr;  // Text2
    LimitedTextBox* albumBox_ = nullptr;   // Text3
    LimitedTextBox* yearBox_ = nullptr;    // Text4
    LimitedTextBox* commentBox_ = nullptr; // Text6
    QLineEdit* pathBox_ = nullptr;         // Text5, the song's full path
    QComboBox* genreList_ = nullptr;       // Combo1
    // Names the characters a box left out for want of a byte, beside it,
    // until its next change.
    QLabel* leftOutNote_ = nullptr;
    FlatButton okayButton_;   // Command1 / Label7
    FlatButton cancelButton_; // Command2 / Label8
    FlatButton wipeButton_;   // Command3 / Label9
    // The song's path as the file system knows it: the tag is written
    // there, not to the path box's text, which is only shown.
    QString path_;
    // The comment and genre as the boxes were filled: "Okay" keeps the
    // file's bytes of those the user did not change.
    QString filledComment_;
    int filledGenre_ = 0;
};

} // namespace tm2
