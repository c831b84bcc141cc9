#ifndef EXTENDDIALOG_H
#define EXTENDDIALOG_H

#include <QDialog>

class QVBoxLayout;

// The host's dialog base: a QDialog with a main widget area and a switchable close button.
class ExtendDialog : public QDialog {
    Q_OBJECT
public:
    ExtendDialog(QWidget* parent, Qt::WindowFlags flags, int widgetType);
    ~ExtendDialog() override;

    // Places widget as the dialog's body (the dialog takes ownership).
    void AddMainWidget(QWidget* widget);
    void setWindowTitle(const QString& title);
    // false removes the close button from the title bar, true puts it back.
    void EnableCloseButton(bool enable);
    bool IsCloseButtonEnabled() const;
    int WidgetType() const;
    QWidget* MainWidget() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_iWidgetType;
    bool m_bCloseEnabled;
    QVBoxLayout* m_pLayout;
    QWidget* m_pMainWidget;
};

#endif // EXTENDDIALOG_H
