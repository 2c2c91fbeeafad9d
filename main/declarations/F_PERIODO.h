#pragma once

#include "platform/vb/collection.h"

#include <QDate>
#include <QDialog>
#include <QString>

class GQ130_MAIN;
class QComboBox;
class QPushButton;
class clsGestorPantallas;

// The modal window that picks the fiscal year and period of a declaration: for
// a new one it only hands back the choice; for a stored one it moves the row.
// Either way it warns when the declarant already holds a declaration there.
class F_PERIODO : public QDialog {
    Q_OBJECT
public:
    F_PERIODO(GQ130_MAIN& principal, clsGestorPantallas* pantallas, QWidget* parent = nullptr);

    bool booAlta = false;
    qint32 lngEjercicio = 0;
    QString strNif;
    QString strPeriodo;
    QString strIdioma = QStringLiteral("C");
    QString strNombre = QStringLiteral("F_PERIODO");
    bool booAceptar = false;
    qint32 lngContador = 0;
    // The day whose quarter a new declaration starts on.
    QDate dtHoy = QDate::currentDate();

    void Cargar();
    // Loads the window and shows it modally through the dialog layer.
    void Mostrar();
    void Cmd_Click(int indice);

    QComboBox* CboEjercicio() const { return m_ejercicio; }
    QComboBox* CboPeriodo() const { return m_periodo; }
    QPushButton* Cmd(int indice) const { return m_cmd[indice]; }

private:
    bool booUpdatePeriodoEjercicio(const QString& periodo, const QString& periodoAnterior, qint32 ejercicio,
                                   qint32 ejercicioAnterior, const QString& nif, qint32 contador);

    GQ130_MAIN& m_principal;
    clsGestorPantallas* m_pantallas;
    vb::CollectionPtr m_colPeriodos;
    QString m_strPeriodoAnterior;
    qint32 m_lngEjercicioAnterior = 0;
    qint32 m_lngContadorAnterior = 0;
    QComboBox* m_ejercicio = nullptr;
    QComboBox* m_periodo = nullptr;
    QPushButton* m_cmd[2] = {nullptr, nullptr};
};
