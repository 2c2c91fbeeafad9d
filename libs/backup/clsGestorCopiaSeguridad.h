#pragma once

#include "common/MensajesPrograma.h"
#include "libs/backup/FicheroCopia.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ClsConversionBD;
namespace copias {
struct Temporal;
}
namespace dao {
class Database;
}
class F_GUARDAR;
class F_ELEGIR;
class ClsLLamarInforme;

// The backup manager: packs files of the work folder into one backup file,
// and brings a backup back into the work folder.
class clsGestorCopiaSeguridad {
public:
    clsGestorCopiaSeguridad();
    ~clsGestorCopiaSeguridad();

    QString strClave;
    QString strCarpetaTrabajo;
    QString strCarpetaSeleccionArchivos;
    std::shared_ptr<ClsConversionBD> objConversorBD;
    QString strModelo;
    qint16 intEjercicio = 0;
    QString strIdioma = QStringLiteral("C");
    QString strBDLectura;
    QString strFIni;
    QStringList colConsultas;
    QString strFicheroBAK;
    QString strEjercicio;
    QString strTituloListaElementos;
    QString strTituloNumElementos;

    bool booAgregarFichero(const QString& p_strSubRuta, const QString& p_strArchivo);
    bool booSalvar(QString& p_strFichero, bool& p_booCancelado);
    bool booRestaurar(bool& p_booCancelado, bool p_booUtilizarConversor);

    // The entry records of the last backup written or read.
    const QList<FicheroCopia::Entrada>& colCabeceras() const { return m_cabeceras; }
    QString strNombreCopiaDefecto() const;

    // Tests and other front ends may fill in the dialogs before they are shown.
    std::function<void(F_GUARDAR&)> alPrepararGuardar;
    std::function<void(F_ELEGIR&)> alPrepararElegir;
    std::function<void(ClsLLamarInforme&)> alPrepararInforme;
    // The caller's check of the values of a database the restore would take
    // (its path), once it is known sound: run by the restore before it takes
    // it, and by the backup on the copy of each database it is about to
    // write, so that a backup is made only when its restore would take it.
    // False refuses the restore or the backup, the check having said why in
    // the words of the operation `uso`.
    enum class Uso { Copia, Restauracion };
    std::function<bool(const QString&, Uso)> comprobarValores;

    // Set when the last backup or restore was refused because another
    // process holds a database (its box said so, naming the holder): the
    // caller has nothing more to say.
    bool booRetenidaDicha = false;
    // Whether the database layer's error says the file is held by another
    // process (a wait out of time, or stopped by the user), not that it is wrong.
    static bool booRetenida(const vb::Error& e);
    // The database `base` held, as the user is told it in `idioma` ("C" or
    // "E"): the layer's words (held, or the wait stopped, with what it left
    // undone), then who holds it: the process of this machine that has it
    // locked, with its account, where the system can tell.
    static QString strRetenida(const vb::Error& e, const QString& base, const QString& idioma);

private:
    struct Fichero {
        QString subRuta;
        QString nombre;
    };
    bool booElegirDestino(QString& p_strFichero, bool& p_booCancelado);
    QString strCarpetaTemporal() const;
    bool booEscribirCopia(const copias::Temporal& cuerpo, QString& p_strFichero);
    bool booTomarFicheros();
    bool booCopiarDescriptor(int origen, int destino, const QString& ruta, const QString& copia);
    QString strRutaTomada(const QString& ruta) const;
    bool booComprimirFicheros(const copias::Temporal& cuerpo);
    bool booCrearFicheroCopia(const copias::Temporal& cuerpo, int fd, const QString& destino);
    bool booComprobarCopiaSeguridad(int fd, const QString& fichero);
    bool booAbrirCopia(const QString& fichero, QFile& entrada);
    bool booRecuperarCabeceras(QFile& entrada, const QString& fichero, FicheroCopia::Cabecera& cabecera);
    bool booComprobarArchivo(const QString& cuerpo, const QString& ruta);
    QString strRutaContenida(const QString& base, const FicheroCopia::Entrada& e) const;
    bool booEspanol() const;
    // Some messages are Spanish only for the code exactly "C", Basque otherwise.
    bool booEspanolExacto() const;
    bool booEuskera() const;
    // A text of the program's messages in the backup's language, and the
    // title of its boxes.
    QString texto(MensajesPrograma::Id id, const QStringList& valores = {}) const;
    QString strTitulo() const;

    // Restore steps.
    bool booElegirCopia(QString& fichero, bool& cancelado);
    bool booExtraer(const QString& fichero, const QString& temporal, QString& restaurada, bool& cancelado);
    enum class Aceptacion { Aceptada, Rechazada, Fallo };
    Aceptacion AceptarContenido(const QString& fichero, const QString& cuerpo);
    bool booDescomprimirFichero(const QString& destino, const QString& comprimido, bool conservar);
    bool booComprobarRestaurada(const QString& restaurada);
    // What the restore checks of a database before it takes it, the one
    // check the backup runs too on what it is about to write.
    struct Reparo {
        QString motivo;   // the program's words; empty when it would be taken
        bool danada = false;  // not whole: the engine's words in `motor`, for the log
        QString motor;
        // The database it would replace is held by another process: `motivo`
        // says so and names the holder; nothing is wrong with the copy.
        bool retenida = false;
        bool vale() const { return motivo.isEmpty(); }
    };
    Reparo reparoDeBase(const QString& base, const QString& nombre, const QString& destino) const;
    QString strRetenida(const vb::Error& e, const QString& destino) const;
    bool booRestauraria(const QString& base, const QString& nombre, const QString& ruta);
    // The backup's database cannot be taken: the box names the backup in the
    // program's language; the engine's own words, with the work folder's
    // paths, go to the log alone.
    void AvisarBaseDanada(const QString& detalle) const;
    bool booTomarDatos(const QString& restaurada, bool conversor);

    QList<Fichero> m_ficheros;
    QList<FicheroCopia::Entrada> m_cabeceras;
    // While a backup is written: the copy taken of each file (by its path), and
    // the databases held open for shared use meanwhile.
    QHash<QString, std::shared_ptr<copias::Temporal>> m_tomadas;
    QList<std::shared_ptr<dao::Database>> m_usos;
    QString vistaDe(const QString& ruta) const;
    QString m_strCarpetaTemporal;
    QString m_strCarpetaTemporalVista;  // its name in the work folder, for messages
    // The backup file the user chose, while it is restored.
    QString m_strCopiaElegida;
};
