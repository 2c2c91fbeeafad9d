#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

// The four parts of a Spanish account typed in, with the IBAN that belongs to
// them shown as soon as they form a valid account. Only its two buttons close
// it: no close box, and neither Enter nor Esc.
class F_IBAN : public QDialog {
    Q_OBJECT
public:
    explicit F_IBAN(QWidget* parent = nullptr);

    QString strIBAN;
    bool booCancelado = false;
    QString strIdioma;

    // Loads the dialog and shows it modally through the dialog layer.
    void Mostrar();
    void Form_Load();
    void cmd_Click(int index);
    // The IBAN computed from the fields; empty while they form no valid account.
    QString strIBANCalculado() const { return m_calculado; }

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Txt_Change();
    bool booValidar();

    QFrame* m_frame1;
    QLabel* m_lblMSG;
    QLabel* m_lblMSG2;
    QFrame* m_fraIBAN;
    QLabel* m_lbl[5];
    QLineEdit* m_txt[4];
    QLabel* m_lblIBAN;
    QPushButton* m_cmd[2];
    QString m_calculado;
    bool m_cerrando = false;
};
