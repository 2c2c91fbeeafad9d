#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class F_INFORME_CS;

// Shows what a backup holds before it is restored, and hands back whether the
// user accepted it.
class ClsLLamarInforme {
public:
    QString strIdioma;
    bool booAceptar = false;
    QString strBDE;
    QString strBDL;
    QString strConfiguracion;
    QString strTituloListaElementos;
    QString strTituloNumElementos;

    void strRutaCs(const QString& ruta) { m_strRutaCs = ruta; }
    QString strRutaCs() const { return m_strRutaCs; }
    bool booAgregarConsultas(const QString& p_strNombreConsultas);
    // Shows the report and returns once it is closed.
    void MostrarFormularioInforme();

    const QStringList& colConsultas() const { return m_consultas; }

private:
    QString m_strRutaCs;
    QStringList m_consultas;
};
