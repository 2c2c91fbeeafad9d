#pragma once

#include "libs/print/formats/clsConversorPartidas.h"
#include "platform/vb/collection.h"

#include <QDateTime>
#include <QString>
#include <functional>

class QIODevice;

// Writes the common transmission format: the envelope ENVIO with a sending
// header, an empty private sending section and one declaration whose data are
// the lines of the common-format data file, copied unchanged. The header
// elements come from the caller's object and property values, constants and
// the clock. It also gives the declaration's model and converts partida
// numbers through its own table, filled for that model on first use.
class clsGeneradorFtoComun {
public:
    using Reloj = std::function<QDateTime()>;

    clsGeneradorFtoComun();

    // Kept for the callers that set them; no element of the file takes them.
    QString strEjercicio = QStringLiteral("2008");
    QString strPeriodo = QStringLiteral("Anual");
    QString strIdioma = QStringLiteral("C");
    QString strHash = QStringLiteral("TEST");
    // Object name -> (property name -> value); shared with the caller.
    vb::CollectionPtr colValoresObjetoPropiedad;

    // The clock of the creation date and time elements (the system's by default).
    void reloj(Reloj p_Reloj) { m_Reloj = std::move(p_Reloj); }

    void ConversionKorvana_Comun(qint32 p_lngNumParKorvana, qint32 p_lngNumSecKorvana, qint32& p_lngNumParComun,
                                 qint32& p_lngNumSecComun, QString& p_strTipoComun,
                                 QString& p_strValorErrorConversion);
    void ConversionComun_Korvana(qint32 p_lngNumParComun, qint32 p_lngNumSecComun, qint32& p_lngNumParKorvana,
                                 qint32& p_lngNumSecKorvana, QString& p_strTipoKorvana);
    bool booAgregarSeccion(const QString& p_strNombre, const QString& p_strDescripcion);
    // Puts the envelope, with the data file's lines inside, in the data file's
    // place. The envelope is written beside the data file and renamed over
    // it, so a failure at any step leaves the data file as it was.
    bool booGenerarFichero(const QString& p_strFicheroDatos);
    // "CABECERA:MODELO" of the values, or empty text after its message.
    QString strModelo();

private:
    bool booDefinirFormato();
    bool booAgregarCampo(const QString& p_strSeccion, const QString& p_strCampo, const QString& p_strDescripcion,
                         qint32 p_lngTipo, const QString& p_strDefinicion);
    vb::CollectionPtr objSeccion(const QString& p_strSeccion) const;
    static QString strSangria(qint32 p_lngNivel);
    bool booGenerarSeccion(const QString& p_strSeccion, QStringList& p_colLineas, qint32 p_lngNivel);
    bool booGenerarSeccionVacia(const QString& p_strSeccion, QStringList& p_colLineas, qint32 p_lngNivel);
    bool booGenerarCampo(const vb::Collection& p_Campo, QStringList& p_colLineas, qint32 p_lngNivel);
    bool booValorObjetoPropiedad(const QString& p_strDefinicion, QString& p_strValor) const;
    static bool booSepararObjetoPropiedad(const QString& p_strDefinicion, QString& p_strObjeto,
                                          QString& p_strPropiedad);
    bool booValorCodificado(const QString& p_strCodigo, QString& p_strValor) const;
    static bool booEscribirLinea(QIODevice& p_Fichero, const QString& p_strLinea, const QString& p_strNombre);
    static bool booEscribirLineas(QIODevice& p_Fichero, const QStringList& p_colLineas, const QString& p_strNombre);
    static bool booIncorporarFichero(QIODevice& p_Fichero, const QString& p_strNombre, const QString& p_strFicheroDatos,
                                     qint32 p_lngNivel);
    bool booEscribirEnvoltorio(QIODevice& p_Fichero, const QString& p_strNombre, const QString& p_strFicheroDatos);
    void prepararConversor();

    vb::CollectionPtr m_colSecciones;
    clsConversorPartidas m_objConversor;
    Reloj m_Reloj;
};
