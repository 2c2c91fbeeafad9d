#pragma once

#include "platform/vb/collection.h"

#include <QByteArray>
#include <QString>
#include <array>

class QFile;

// Base64 of texts and whole files with a selectable alphabet: the system's own
// (selected when the object is made; the engine's log and document files use
// it), RFC 4648's, or one the caller gives. Failures go into colErrores
// ("operation: message"); every operation answers True or False.
class clsB64 {
public:
    // The system's own alphabet: 64 distinct characters, no "=", CR or LF.
    static const QByteArray kAlfabetoSistema;
    static const QByteArray kAlfabetoEstandar;

    clsB64();

    vb::CollectionPtr colErrores() const { return m_errores; }
    void colErrores(const vb::CollectionPtr& errores) { m_errores = errores; }

    bool booInicializarModoVeskor();
    bool booInicializarModoStandard();
    bool booInicializarModoPersonalizado(const QString& p_strTabla);
    bool booCodificarCadena(const QString& p_strCadena, QString& p_strCadenaB64, bool p_booGenerarRetornosCarro);
    bool booDecodificarCadena(const QString& p_strCadenaB64, QString& p_strCadena);
    // Lines of 76 characters joined by CR LF, no break at the end, when asked.
    bool booCodificarFichero(const QString& p_strFichero, const QString& p_strFicB64, bool p_booInsertarSaltosLinea);
    bool booDecodificarFichero(const QString& p_strFicB64, const QString& p_strFic);

private:
    bool booInicializar(const QByteArray& alfabeto);
    bool booCodificarByteArray(const QByteArray& bytes, bool saltos, QByteArray& salida);
    bool booDecodificarEnByteArray(const QByteArray& texto, QByteArray& salida);
    void grabarCadenaB64(QByteArray& pendiente, QFile& destino, bool saltos, bool final);
    void registrarError(const QString& operacion, const QString& mensaje);
    static bool booBorrarDestino(const QString& ruta);

    std::array<char, 64> m_codificar{};
    std::array<quint8, 256> m_decodificar{};
    vb::CollectionPtr m_errores;
};
