#pragma once

#include <QString>
#include <QWidget>

class QRadioButton;

// The yes/no field of the data-entry screens: two option buttons, "Sí" and
// "No", read and written as "S" and "N". An empty value marks neither.
class ctlSiNo : public QWidget {
    Q_OBJECT

public:
    explicit ctlSiNo(QWidget* parent = nullptr);

    // "S", "N" or "" when neither is marked.
    QString Text() const;
    // "S" (any case, blanks around) marks yes, "N" no, anything else neither.
    void Text(const QString& valor);
    QString strToolTipText() const { return toolTip(); }
    void strToolTipText(const QString& valor);

private:
    QRadioButton* m_si;
    QRadioButton* m_no;
};
