#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

class QLineEdit;
class clsGesImportacion;

// The field-edit dialog: one field of a record format (record, field, whether
// it is obligatory, its maximum length) with boxes for its start position and
// length. Only its layout, texts and the rules of its two boxes exist; nothing
// in the library opens it yet.
class F_MOD_CAMPO : public QDialog {
    Q_OBJECT
public:
    explicit F_MOD_CAMPO(QWidget* parent = nullptr);

    clsGesImportacion* objGestorImportacion = nullptr;
    QString strFormato;
    QString strCampo;
    bool booAceptar = false;

    // Gives the controls with a message code their texts.
    void Form_Load();
    void Form_Unload() { objGestorImportacion = nullptr; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString strTextoMensaje(const QString& codigo) const;
    QLineEdit* m_txt[2] = {nullptr, nullptr};
};
