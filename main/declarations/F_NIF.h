#pragma once

#include "main/declarations/clsModNifPublica.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;
class clsGestorPantallas;

// What the NIF change window asks of its controller: the message texts in the
// user's language and the checks of a new NIF that need the database.
class ControladorNif {
public:
    virtual ~ControladorNif() = default;
    virtual bool booCargarMensajes() = 0;
    virtual bool booValidarNif(const QString& p_strTabla, const QString& p_strNif, QString& p_strMensaje) = 0;
};

// The modal window that asks for a declarant's new NIF, checks it and runs the
// change engine on its own connection to the user database, opened and closed
// for each attempt. The outcome is read from its properties after it closes.
class F_NIF : public QDialog {
    Q_OBJECT
public:
    explicit F_NIF(clsGestorPantallas* pantallas, bool compilacionPruebas = false, QWidget* parent = nullptr);
    ~F_NIF() override;

    QString strIdioma = QStringLiteral("C");
    QString strNombre = QStringLiteral("F_NIF");
    QString strNif;
    QString strTabla;
    QString strCampo;
    QString strMensajeDup;
    bool booModificado = false;
    bool booNifNuevoExistente = false;
    QString strBaseDatos;
    QString strMSG_NoSeModificoNif;
    QString strMSG_NifIncorrecto;
    qint16 intAppRevision = 0;
    bool booFormatearNifIncorrecto = true;
    ControladorNif* objModNifPrivada = nullptr;
    clsModNifPublica objModNifPublica;

    // Load: keeps the current NIF, captions from the screen definition.
    void Cargar();
    // The NIF being changed, as kept by the load.
    const QString& strNifActual() const { return strNifAnterior; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Pulsar(int indice);
    bool booAceptar(const QString& nuevo, QString& mensaje);
    bool booValidarNuevoNif(const QString& nif);
    void Formatear();

    clsGestorPantallas* m_pantallas;
    bool m_compilacionPruebas;
    QString strNifAnterior;
    QLineEdit* m_txt = nullptr;
    QPushButton* m_cmd[2] = {nullptr, nullptr};
};
