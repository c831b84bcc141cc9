#ifndef PANELSECTION_H
#define PANELSECTION_H

#include <QPixmap>
#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

// The group of widgets each section of the combined panel repeats: an upper border line, a
// header, the connection state as text and picture, a list and, in the 3G and Wi-Fi sections,
// a Connect/Disconnect button. The widgets stay members of the panel: a section is a view on
// those members that creates the widgets into them, places them in the panel's grid and shows
// a connection state with them. It owns nothing; once the panel nulls a member the section
// sees it null too. GUI thread only.
class PanelSection {
public:
    // Object names, by which the host's style sheet and the frame find the widgets.
    struct Names {
        const char* upperBorder;
        const char* header;
        const char* state;
        const char* stateIcon;
        const char* list;
        const char* button; // null: the section has no button
    };

    // button is null for a section without one. pluginPath is read when pictures are loaded.
    PanelSection(QLabel*& upperBorder, QLabel*& header, QLabel*& state, QLabel*& stateIcon, QComboBox*& list,
        QPushButton** button, const QString& pluginPath);

    // Creates the widgets as children of parent, named and showing "disconnected"; false when
    // one could not be created, before anything is set. The list is left to the caller to set up.
    bool create(QWidget* parent, const Names& names, const QString& headerText);
    // Upper border in row, header in row + 1, state, picture, list and button in row + 2.
    void place(QGridLayout* grid, int row) const;
    // Deletes the widgets, button first, and nulls the members.
    void destroy();

    // State text and picture for a connected or a disconnected line.
    void showState(bool connected);
    // State text alone, as a language change re-translates it.
    void setStateText(bool connected);
    // "Disconnect" while connected, else "Connect"; no-op without a button.
    void setButtonText(bool connected);

    QString pluginFile(const QString& name) const;
    // The picture with every RGB(255, 0, 255) pixel transparent.
    static QPixmap maskedPixmap(const QString& path);

private:
    QLabel*& m_upperBorder;
    QLabel*& m_header;
    QLabel*& m_state;
    QLabel*& m_stateIcon;
    QComboBox*& m_list;
    QPushButton** m_button;
    const QString& m_pluginPath;
};

#endif // PANELSECTION_H
