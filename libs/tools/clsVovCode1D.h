#pragma once

#include "platform/vb/currency.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <random>

// The three EAN-128 barcode records of a declaration (identification, receipt,
// accounting data), the invented receipt number with its check digit, and their
// bitmaps in the temporary folder, named with their print size in twips.
class clsVovCode1D {
public:
    struct Campo {
        QString NOMBRE;
        qint32 LONGITUD = 0;
        qint16 ALINEACION = 10;
        qint16 TIPO = 33;
        bool VALOR_CONSTANTE = false;
        QString VALOR_DEFECTO;
    };
    struct Formato {
        QString NOMBRE;
        QString CODIGO_BMP;
        qint32 ANCHO_BMP = 0;
        qint32 ALTO_BMP = 0;
        qint32 ANCHO_OCX = 0;
        QList<Campo> CAMPOS;
    };
    using Valores = QHash<QString, QString>;
    using Aleatorio = std::function<qint32(qint32 low, qint32 high)>;

    clsVovCode1D();

    bool booGenerarEtiquetas(const QString& p_strModelo, const QString& p_strNif, bool p_booPF,
                             const QString& p_strNombre, qint32 p_lngEjDevengo,
                             const QString& p_strPeriodo, vb::Currency p_curResultado,
                             QString& p_strIdentificativo_REG, QString& p_strIdentificativo_BMP,
                             QString& p_strJustificante_REG, QString& p_strJustificante_BMP,
                             QString& p_strDatosContables_REG, QString& p_strDatosContables_BMP);
    bool booObtenerBMP_EAN128(const QString& p_strRegistro, QString& p_strArchivo,
                              qint32 p_lngAnchoImpresion = 7900, qint32 p_lngAltoImpresion = 600,
                              qint32 p_lngAnchoOCX = 7800);

    // The pieces, open to the tests.
    const QMap<QString, Formato>& colFormatos() const { return m_formatos; }
    QString strFicheroINI() const { return m_strFicheroINI; }
    QString strGenerarRegistro(const QString& formato, const Valores& valores) const;
    QString strGenerarClaveMD5(const QString& nif, const QString& fecha, const QString& hora, int longitud);
    // The base, check digit and 13-digit receipt number of an 8-character one.
    QString strJustificante13(const QString& modelo3, const QString& justificante8, QString& dc) const;
    QString strAnagrama(bool pf, const QString& nombre) const;
    static QString strImporte(vb::Currency importe);
    // The last `longitud` decimal digits of a hexadecimal digest, zero-filled.
    static QString strDigitosFinales(const QString& hex, int longitud);

    // Test hooks: the random draw, and whether this is a test build (the
    // receipt override and nothing else depends on it).
    void setAleatorio(Aleatorio aleatorio) { m_aleatorio = std::move(aleatorio); }
    void booVersionPruebas(bool v) { m_pruebas = v; }

private:
    void CargarFormatos();
    void AgregarFormato(const QString& nombre, const QString& codigo, qint32 ancho, qint32 alto, qint32 anchoOcx);
    void AgregarCampo(const QString& formato, const QString& campo, qint32 longitud, qint16 alineacion,
                      qint16 tipo, const QString& defecto, bool constante);
    QString strValorDefecto(const QString& formato, const QString& campo) const;
    qint32 lngAleatorio(qint32 low, qint32 high);
    QString strJustificanteForzado() const;
    bool booObtenerBMP(const QString& formato, const QString& justificante8, const QString& registro,
                       QString& archivo);
    bool booDibujar(const QString& registro, const QString& archivo, qint32 anchoOcx);
    static QString strCarpetaTemporal();

    QMap<QString, Formato> m_formatos;
    QString m_strFicheroINI;
    std::mt19937 m_generador;
    Aleatorio m_aleatorio;
    bool m_pruebas = false;
};
