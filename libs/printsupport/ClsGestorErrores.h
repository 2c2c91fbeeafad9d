#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class clsManejadorFichero;
class clsProcesadorFicheros;
namespace dao {
class Database;
}

// The log of a print-module run: every finding (grave errors "GRV", warnings
// "AVI", messages "MEN") as fixed-width records of the format "ERROR", in
// Windows-1252 with CR LF. A description wider than its field continues in
// records with the code "000" and the type "-----". Each kind is counted and
// dropped beyond its limit. The main program reads the file after the run and
// fails it on any record whose TIPO_ERROR is "GRV".
class ClsGestorErrores {
public:
    ClsGestorErrores();
    ~ClsGestorErrores();
    ClsGestorErrores(const ClsGestorErrores&) = delete;
    ClsGestorErrores& operator=(const ClsGestorErrores&) = delete;

    // Limits; below 1 is no limit.
    qint32 lngNumMaximoAvisos = 2500;
    qint32 lngNumMaximoErrores = 1000;
    qint32 lngNumMaximoMensajes = 0;
    QString strCodigoErroresEjecucion;
    QString strFicheroErrores;
    // The log as its caller made it (a descriptor the caller keeps open to
    // the end of the run): every write goes through it, never through the
    // log's name again. -1: the log is opened by its name.
    int intDescriptorErrores = -1;

    bool booInicializar(const std::shared_ptr<dao::Database>& p_Dtb, const QString& p_strTablaFtoFicErrores);
    // Append to the log file, opening and closing it; they neither count nor limit.
    bool booGrabarListaErrores(const vb::Collection& p_Errores);
    bool booGrabarErrorEjGrave(const QString& p_strDescripcion, const QString& p_strRef);
    bool booGrabarError(const vb::Collection& p_Errores);
    bool booActualizarColeccionErrores(qint32 p_lngNumeroDeclaracion, const QString& p_strCodigo,
                                       const QString& p_strTipo, const QString& p_strDescripcion,
                                       const QString& p_strReferencia, vb::Collection& p_colErrores);
    bool booActualizarFicheroErrores(qint32 p_lngNumeroDeclaracion, const QString& p_strCodigo,
                                     const QString& p_strTipo, const QString& p_strDescripcion,
                                     const QString& p_strReferencia);
    qint32 lngErroresGraves() const { return m_lngGraves; }
    qint32 lngAvisos() const { return m_lngAvisos; }
    qint32 lngMensajes() const { return m_lngMensajes; }
    bool booDemasiadosAvisos() const;
    bool booDemasiadosErroresGraves() const;
    bool booDemasiadosMensajes() const;
    bool booCerrarFicErrores();
    bool booAbrirFicErrores();

    // One entry of the log as its writer gave it.
    struct Entrada {
        qint32 lngDeclaracion = 0;
        QString strCodigo, strTipo, strDescripcion, strReferencia;
    };
    // From now on the entries wait, in order, instead of going to the file:
    // counted and limited as they come, written by whoever lets them go. A run
    // whose closings wait for its output keeps its log in declaration order so.
    void Retener();
    bool booRetenido() const { return m_booRetenido; }
    // Ends the wait and hands back the entries that waited, unwritten.
    std::vector<Entrada> colSoltar();
    // Writes an entry that was counted as it came (one handed back by colSoltar).
    bool booEscribirEntrada(const Entrada& p_Entrada);

private:
    enum class Clase { Grave, Aviso, Mensaje, Ninguna };
    using Escritor = std::function<bool(const QString&)>;

    // False when the entry is dropped by its kind's limit; counts it otherwise.
    bool booContar(const QString& p_strTipo);
    bool booEscribirFicheroErrores(const Escritor& p_escribir, const vb::Collection& p_Error);
    QStringList DescomponerDescripcion(const QString& p_strDescripcion) const;
    bool booGrabarEnFichero(const std::function<bool(const Escritor&)>& p_grabar);

    std::unique_ptr<clsProcesadorFicheros> m_procesador;
    std::unique_ptr<clsManejadorFichero> m_manejador;
    qint32 m_lngGraves = 0;
    qint32 m_lngAvisos = 0;
    qint32 m_lngMensajes = 0;
    // The log could not be opened and the user was told once.
    bool m_booFalloAvisado = false;
    bool m_booRetenido = false;
    std::vector<Entrada> m_colRetenidas;
};
