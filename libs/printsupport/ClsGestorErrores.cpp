/*
 * Counts error entries against limits and writes them as formatted lines. Entries reach a file by
 * two routes: booActualizarFicheroErrores counts them, may hold them between Retener and
 * colSoltar, and writes to the log that booAbrirFicErrores opened through m_manejador; the
 * booGrabar methods open the target themselves on each call and bypass both the counters and the
 * holding. The routes meet in booEscribirFicheroErrores, which receives the line writer as a
 * callback. booInicializar comes first, because it loads the formats into the m_procesador that
 * lays out the lines.
 */
#include "libs/printsupport/ClsGestorErrores.h"

#include "libs/files/clsProcesadorFicheros.h"
#include "libs/printsupport/clsManejadorFichero.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QFile>

#include <fcntl.h>

namespace {

const QString kFormato = QStringLiteral("ERROR");

// A limit below 1 means no limit. booContar tests before it increments, so with a limit of 3 the
// entry that finds the count at 3 still passes, and the first one refused is the one that finds it
// at 4.
bool superado(qint32 limite, qint32 cuenta) { return limite >= 1 && cuenta > limite; }

// The keys set here are the ones booEscribirFicheroErrores reads back, so a renamed key must
// change in both places.
vb::CollectionPtr entrada(qint32 numero, const QString& codigo, const QString& tipo, const QString& descripcion,
                          const QString& referencia) {
    auto e = vb::Collection::create();
    e->Add(numero, QStringLiteral("CORRELATIVO"));
    e->Add(codigo, QStringLiteral("CODIGO"));
    e->Add(tipo, QStringLiteral("TIPO"));
    e->Add(descripcion, QStringLiteral("DESCRIPCION"));
    e->Add(referencia, QStringLiteral("REFERENCIA"));
    return e;
}

}  // namespace

ClsGestorErrores::ClsGestorErrores()
    : m_procesador(std::make_unique<clsProcesadorFicheros>()), m_manejador(std::make_unique<clsManejadorFichero>()) {}

// Defaulted here because deleting through the two unique_ptr members needs their complete types,
// which this file includes.
ClsGestorErrores::~ClsGestorErrores() = default;

bool ClsGestorErrores::booInicializar(const std::shared_ptr<dao::Database>& p_Dtb,
                                      const QString& p_strTablaFtoFicErrores) {
    m_lngGraves = 0;
    return ui::trapErrors(QStringLiteral("Formato De Errores"), false,
                          [&] { return m_procesador->booFormatos_Cargar(p_Dtb, p_strTablaFtoFicErrores); });
}

bool ClsGestorErrores::booDemasiadosAvisos() const { return superado(lngNumMaximoAvisos, m_lngAvisos); }
bool ClsGestorErrores::booDemasiadosErroresGraves() const { return superado(lngNumMaximoErrores, m_lngGraves); }
bool ClsGestorErrores::booDemasiadosMensajes() const { return superado(lngNumMaximoMensajes, m_lngMensajes); }

// Returns whether the entry may be kept, and counts it if so. The type is compared trimmed and in
// upper case, so " grv " counts as GRAVE. A type outside the three groups touches no counter and
// is accepted whatever the limits.
bool ClsGestorErrores::booContar(const QString& p_strTipo) {
    const QString tipo = vb::UCase(vb::Trim(p_strTipo));
    if (tipo == QLatin1String("GRAVE") || tipo == QLatin1String("GRV")) {
        if (booDemasiadosErroresGraves()) return false;
        ++m_lngGraves;
    } else if (tipo == QLatin1String("AVISO") || tipo == QLatin1String("AVI")) {
        if (booDemasiadosAvisos()) return false;
        ++m_lngAvisos;
    } else if (tipo == QLatin1String("MENSAJE") || tipo == QLatin1String("MEN")) {
        if (booDemasiadosMensajes()) return false;
        ++m_lngMensajes;
    }
    return true;
}

// Cuts the text into pieces that fit the DESCRIPCION_ERROR field. With a width of 10, "uno dos
// tres cuatro" gives "uno dos", " tres" and " cuatro": the blank at a break stays at the head of
// the next piece. An empty text gives no pieces.
QStringList ClsGestorErrores::DescomponerDescripcion(const QString& p_strDescripcion) const {
    QStringList piezas;
    ui::trapErrorsVoid(QStringLiteral("Descomponer Descripción"), [&] {
        const qsizetype ancho = qMax<long>(0, m_procesador->lngLongitudCampo(kFormato, QString(),
                                                                             QStringLiteral("DESCRIPCION_ERROR")));
        QString resto = p_strDescripcion;
        while (!resto.isEmpty()) {
            if (resto.size() <= ancho) {
                piezas << resto;
                break;
            }
            // Break at the last blank that keeps the piece within the field; the
            // blank itself goes, as text fields are trimmed.
            const qsizetype blanco = resto.left(ancho + 1).lastIndexOf(QLatin1Char(' '));
            qsizetype largo;
            // The search covers one character beyond the width, so a word ending exactly at the
            // edge stays whole. A blank at index 0 is no break point, since it would give an empty
            // piece and the loop would not advance.
            if (blanco >= 1) {
                largo = blanco;
            } else {
                // No usable blank, so the word itself is cut. A leading blank earns one extra
                // character: with a width of 5, " abcdefgh" yields " abcde", five characters once
                // trimmed. The minimum of 1 keeps the loop advancing when the field length is 0.
                largo = resto.startsWith(QLatin1Char(' ')) ? ancho + 1 : qMax<qsizetype>(ancho, 1);
            }
            piezas << resto.left(largo);
            resto = resto.mid(largo);
        }
    });
    return piezas;
}

bool ClsGestorErrores::booEscribirFicheroErrores(const Escritor& p_escribir, const vb::Collection& p_Error) {
    return ui::trapErrors(QStringLiteral("Escribir Fichero Errores"), false, [&] {
        const QVariant numero = p_Error.Item("CORRELATIVO");
        QString codigo = p_Error.Item("CODIGO").toString();
        QString tipo = p_Error.Item("TIPO").toString();
        const QString descripcion = p_Error.Item("DESCRIPCION").toString();
        const QString referencia = p_Error.Item("REFERENCIA").toString();
        // Checked before the first line goes out, so an entry with a bad number leaves nothing
        // half written.
        if (!vb::IsNumeric(numero)) throw vb::Error(13, QStringLiteral("No coinciden los tipos"));
        for (const QString& pieza : DescomponerDescripcion(descripcion)) {
            vb::Collection valores;
            // The values are added without keys, so their order has to match the fields of the
            // ERROR format; the empty strings hold the places between the filled ones.
            for (const QVariant& v : {QVariant(vb::CLng(numero)), QVariant(QString()), QVariant(referencia),
                                      QVariant(QString()), QVariant(codigo), QVariant(QString()), QVariant(tipo),
                                      QVariant(QString()), QVariant(pieza)})
                valores.Add(v);
            if (!p_escribir(m_procesador->strCOL_FTO(kFormato, valores))) return false;
            // From the second piece on, the line repeats the number and reference but carries
            // these marks instead of code and type, which shows it continues the entry above.
            codigo = QStringLiteral("000");
            tipo = QStringLiteral("-----");
        }
        return true;
    });
}

bool ClsGestorErrores::booActualizarColeccionErrores(qint32 p_lngNumeroDeclaracion, const QString& p_strCodigo,
                                                     const QString& p_strTipo, const QString& p_strDescripcion,
                                                     const QString& p_strReferencia, vb::Collection& p_colErrores) {
    return ui::trapErrors(QStringLiteral("Actualizar Coleccion de Errores"), false, [&] {
        // An entry over its limit is left out, yet the result is still true: reaching a limit is
        // not reported as a failure.
        if (booContar(p_strTipo))
            p_colErrores.Add(entrada(p_lngNumeroDeclaracion, p_strCodigo, p_strTipo, p_strDescripcion, p_strReferencia));
        return true;
    });
}

bool ClsGestorErrores::booActualizarFicheroErrores(qint32 p_lngNumeroDeclaracion, const QString& p_strCodigo,
                                                   const QString& p_strTipo, const QString& p_strDescripcion,
                                                   const QString& p_strReferencia) {
    return ui::trapErrors(QStringLiteral("Actualizar Fichero de Errores"), false, [&] {
        // Counting comes before holding, so a held entry has already used up its share of the
        // limit. booEscribirEntrada does not count, so a released entry can be written through it
        // without being counted twice.
        if (!booContar(p_strTipo)) return true;
        if (m_booRetenido) {
            m_colRetenidas.push_back(
                {p_lngNumeroDeclaracion, p_strCodigo, p_strTipo, p_strDescripcion, p_strReferencia});
            return true;
        }
        return booEscribirEntrada({p_lngNumeroDeclaracion, p_strCodigo, p_strTipo, p_strDescripcion, p_strReferencia});
    });
}

void ClsGestorErrores::Retener() { m_booRetenido = true; }

// Ends the holding and hands the entries over in order of arrival, leaving the list empty. Nothing
// is written here; that is up to whoever receives them.
std::vector<ClsGestorErrores::Entrada> ClsGestorErrores::colSoltar() {
    m_booRetenido = false;
    return std::exchange(m_colRetenidas, {});
}

bool ClsGestorErrores::booEscribirEntrada(const Entrada& p_Entrada) {
    return ui::trapErrors(QStringLiteral("Actualizar Fichero de Errores"), false, [&] {
        // A log that is not open takes nothing: its caller hears it from the
        // result, and the user is told once rather than at every entry.
        if (!m_manejador->booAbierto()) {
            if (!m_booFalloAvisado)
                ui::msgBox(QStringLiteral("El fichero de errores no está abierto: ") + strFicheroErrores,
                           ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Escritura De Fichero Errores"));
            // Stays set until booAbrirFicErrores runs again, which is what limits the message to
            // one.
            m_booFalloAvisado = true;
            return false;
        }
        const auto e = entrada(p_Entrada.lngDeclaracion, p_Entrada.strCodigo, p_Entrada.strTipo,
                               p_Entrada.strDescripcion, p_Entrada.strReferencia);
        const qint16 numero = m_manejador->intApuntador();
        booEscribirFicheroErrores([&](const QString& l) { return m_manejador->booEscribirFichero(numero, l); }, *e);
        return true;
    });
}

// Opens the target for appending, runs p_grabar with a line writer and closes the QFile on return.
// The writer refers to that local QFile, so p_grabar must not keep it for later.
bool ClsGestorErrores::booGrabarEnFichero(const std::function<bool(const Escritor&)>& p_grabar) {
    return ui::trapErrors(QStringLiteral("Grabar Error"), false, [&] {
        QFile fichero(strFicheroErrores);
        // A descriptor of 0 or more takes precedence over the path. O_APPEND is added to its
        // existing flags, so writes land at the end even if the file is shared, and the flag stays
        // set afterwards. DontCloseHandle leaves the descriptor open for its owner.
        const bool abierto = intDescriptorErrores >= 0
                                 ? ::fcntl(intDescriptorErrores, F_SETFL, ::fcntl(intDescriptorErrores, F_GETFL) | O_APPEND) == 0 &&
                                       fichero.open(intDescriptorErrores, QIODevice::WriteOnly | QIODevice::Append,
                                                    QFileDevice::DontCloseHandle)
                                 : fichero.open(QIODevice::WriteOnly | QIODevice::Append);
        // The name is required even when a descriptor is in use.
        if (strFicheroErrores.isEmpty() || !abierto)
            throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + strFicheroErrores);
        return p_grabar([&](const QString& linea) {
            return ui::trapErrors(QStringLiteral("Escritura De Fichero Errores"), false, [&] {
                // Lines are stored in the ANSI code page with CR LF endings, so the size to
                // compare is that of the converted bytes, not of the QString.
                const QByteArray bytes = win::toAnsi(linea) + "\r\n";
                if (fichero.write(bytes) != bytes.size()) throw vb::Error(57, QStringLiteral("Error de E/S en dispositivo"));
                return true;
            });
        });
    });
}

bool ClsGestorErrores::booGrabarListaErrores(const vb::Collection& p_Errores) {
    return booGrabarEnFichero([&](const Escritor& escribir) {
        // Collections count from 1. The first entry that fails ends the loop, and those before it
        // have already been passed to the file.
        for (qsizetype i = 1; i <= p_Errores.Count(); ++i)
            if (!booEscribirFicheroErrores(escribir, *p_Errores.collection(i))) return false;
        return true;
    });
}

bool ClsGestorErrores::booGrabarError(const vb::Collection& p_Errores) {
    return booGrabarEnFichero([&](const Escritor& escribir) { return booEscribirFicheroErrores(escribir, p_Errores); });
}

// Although its type is GRAVE, this entry does not raise the grave count and no limit can suppress
// it.
bool ClsGestorErrores::booGrabarErrorEjGrave(const QString& p_strDescripcion, const QString& p_strRef) {
    // An entry about the run as a whole, so it carries the run's number 0.
    const auto e = entrada(0, strCodigoErroresEjecucion, QStringLiteral("GRAVE"), p_strDescripcion, p_strRef);
    return booGrabarEnFichero([&](const Escritor& escribir) { return booEscribirFicheroErrores(escribir, *e); });
}

bool ClsGestorErrores::booCerrarFicErrores() {
    m_manejador->Cerrar();
    return true;
}

bool ClsGestorErrores::booAbrirFicErrores() {
    const bool abierto = m_manejador->booAbrir(strFicheroErrores, true, intDescriptorErrores);
    // A successful opening rearms the message in booEscribirEntrada. A failed one marks it as
    // already given, so the entries that follow return false without a message box there.
    m_booFalloAvisado = !abierto;
    return abierto;
}
