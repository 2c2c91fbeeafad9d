#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
struct VARGLOBAL;

// Edits one free text of a writ, its allegations or its documentation. The
// caller sets the members, runs the window and, when `booAceptar`, reads
// `strTexto` back; the window neither reads nor writes the database.
class F_ALEG_DOCU : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaximo = 65000;

    explicit F_ALEG_DOCU(VARGLOBAL& p_Globales, QWidget* parent = nullptr);
    ~F_ALEG_DOCU() override;

    // True for the allegations, False for the documentation: it chooses the caption.
    bool booAlegacion = false;
    // The opposite of booAlegacion; the window does not use it.
    bool booDocumentacion = false;
    QString strTexto;
    QString strIdioma = QStringLiteral("C");
    bool booAceptar = false;

    QPlainTextEdit* txtMemo(int i) const { return i == 0 ? m_memo : nullptr; }
    QPushButton* cmd(int i) const { return m_cmd[i]; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Cargar();
    void Aceptar();
    void Limitar();

    VARGLOBAL& g;
    bool m_cargada = false;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_cmd[2] = {};
};
