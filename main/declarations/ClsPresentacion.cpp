/*
 * Takes one declaration, or a selection of them, from validation to a data file, a separate print
 * module and a stamp in the database. Both ways in end in booRealizar, which asks for the print
 * options, has the records prepared, starts the module on a parameters file, reads its log and
 * then stamps the rows. The steps share one Ejecucion, whose failure flag makes later ordinary
 * steps pass while closing steps still run. Item lists, record formats and the footer's words are
 * cached in members, which are emptied at both ends of a run.
 */
#include "main/declarations/ClsPresentacion.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "common/BFG_FOR.h"
#include "common/FCC.h"
#include "common/clsGesMSG.h"
#include "common/clsFicTemporal.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/errors/clsGestorErrores.h"
#include "libs/errors/clsListaErrores.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/dialogs/clsArbolErrores.h"
#include "libs/filing/dialogs/frmProgreso.h"
#include "libs/filing/manager/F_AVISOFORMAPAGO.h"
#include "libs/filing/manager/F_CAMBIARFP.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "libs/import/clsGestorMarImpGQ.h"
#include "libs/objects/ReglasLectura.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/validation130/clsGesVal130.h"
#include "main/declarations/ClsObjGrabarDatosBanco.h"
#include "main/declarations/clsDeclaracion.h"
#include "main/declarations/clsDeclarante.h"
#include "main/shell/CarpetaEjecucion.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/RutasPrograma.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/vb/variant.h"
#include "platform/win/codepage.h"
#include "platform/win/folders.h"
#include "platform/win/profile.h"
#include "platform/win/tempfiles.h"
#include "platform/win/userfiles.h"
#include "platform/win/version.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString kTitulo = QStringLiteral("Realizar Presentacion");
const QString kAutoridad = QStringLiteral("Korvanko Foru Aldundia");
const QString kDec = QStringLiteral("DEC130");
const QString kDeclarante = QStringLiteral("DECLARANTE");
const QString kOtros = QStringLiteral("OTROS");
const QString kModelo = QStringLiteral("130");
// The longest a print run of many declarations keeps the user database's
// write lock at a time, in milliseconds.
constexpr qint64 kLoteMs = 40;
// The largest amount a declaration paid without direct debit may have.
const vb::Currency kTope = vb::Currency::fromRaw(999999999900LL);

// An absent row, an absent column and an invalid value all come back as an empty text, so the
// callers need no check of their own before comparing or joining it.
QString texto(const vb::CollectionPtr& fila, const QString& clave) {
    if (!fila) return QString();
    const std::optional<QVariant> v = fila->find(clave);
    return v && v->isValid() ? v->toString() : QString();
}

// The same with a key folded and hashed once, for the columns read from
// every row of a run, trying first the place where the column was found in
// the last row: the rows of a selection hold their columns in the same order.
QString texto(const vb::CollectionPtr& fila, const vb::Key& clave, qsizetype& lugar) {
    if (!fila) return QString();
    // The place belongs to the caller, one per column, and counts from 1; 0 means not found yet.
    // The key at that place is compared before it is used, so a row with another column order
    // costs a search by name and does not give a wrong value.
    if (!fila->HasKeyAt(lugar, clave.text())) lugar = fila->IndexOf(clave);
    if (lugar < 1) return QString();
    const QVariant& v = fila->Item(lugar);
    return v.isValid() ? v.toString() : QString();
}

// The selection's columns each row of a run is read by.
struct ColumnasSeleccion {
    vb::Key nif{QStringLiteral("NIF")};
    vb::Key ejercicio{QStringLiteral("EJERCICIO")};
    // The rows of a selection name the period PER_COD, while the declaration object and its table
    // name it PERIODO. The record built for stamping a single declaration uses PER_COD too, so
    // that booActualizarTabla can read both kinds.
    vb::Key periodo{QStringLiteral("PER_COD")};
    vb::Key nombre{QStringLiteral("NOMBRE")};
    vb::Key contador{QStringLiteral("CONTADOR")};
};

const ColumnasSeleccion& columnasSeleccion() {
    static const ColumnasSeleccion columnas;
    return columnas;
}

// The number at the start of a text, "." as its decimal point; 0 without one.
double numero(const QString& t) { return vb::Val(t.trimmed()); }

// The four parts are read as numbers and added, so blanks and zeros both mean no account: "",
// "0000", "00" and "" give 0 and false, while an entity of "0012" with the rest blank gives 12 and
// true.
bool cuentaDomiciliada(const QString& entidad, const QString& sucursal, const QString& dc, const QString& cuenta) {
    return numero(entidad) + numero(sucursal) + numero(dc) + numero(cuenta) != 0;
}

void procesarEventos() { QCoreApplication::processEvents(); }

// The program's settings file, in the user's folder.
QString strFicheroAjustes(GQ130_MAIN& principal) { return principal.strFicheroINI(); }

// The print module's working files go to a folder of the run's own; the
// parameters file names it.
const QString kSeccionVOV = QStringLiteral("VOV");
const QString kClaveCarpetaTrabajo = QStringLiteral("CarpetaTrabajo");
const QString kCarpetaModulo = QStringLiteral("ModImp");

// The user database the program has open (kept in the work folder).
QString strBDUsuario(GQ130_MAIN& principal) {
    // The open connection is asked for its own name first, so that the presentation manager works
    // on the same database the stamps are written to. The fixed name in the work folder serves
    // when no writing database is open.
    const auto& escritura = principal.objBDEscritura;
    return escritura && escritura->Dtb()
               ? escritura->Dtb()->Name()
               : BFG_FIC::strComponerRuta(principal.strCarpetaTrabajo(), QStringLiteral("DA130D14.MDB"));
}

}  // namespace

// The state of one call of booRealizar, made on its stack and passed by reference to the preparing
// steps. It owns the data file, the run's folder and the shared collections; refresh and gestor
// point to objects of the caller, which outlive it.
struct ClsPresentacion::Ejecucion {
    QString tipo;
    bool seleccion = false;
    // Once true it stays true for the rest of the run, and it decides the result of booRealizar.
    // Cancelling sets it too, so it does not by itself mean that an error was shown.
    bool fallo = false;
    // A declaration did not pass validation. Unlike fallo, it does not stop the loop over a
    // selection: the remaining rows are still read and checked so their errors reach the tree, but
    // no more records are written. booRealizar turns it into fallo after the preparation.
    bool validacion = false;
    bool cancelado = false;
    bool* refresh = nullptr;
    clsGesPresentacion* gestor = nullptr;
    // Declarations with an amount to pay, split by whether the declarant has a bank entity. They
    // are counted for a selection alone and shown in one message before its first internet
    // declaration is written.
    qint16 domiciliadas = 0, cartas = 0;
    QString datos, parametros, log, marcas;
    qint32 ejercicio = 0;
    QString periodo, nif, nombre;
    qint32 contador = 0;
    qint32 declaraciones = 0;
    vb::Currency importe;
    bool deudaAplaza = false;
    // Debt and deferral start as "N" because the options dialog is asked for them just when
    // printing; an internet run carries these values into its declarations unchanged.
    QString prev, deuda = QStringLiteral("N"), aplazamiento = QStringLiteral("N"), localidad, fecha, impresora;
    qint16 copiasInteresado = 0, copiasAdministracion = 0;
    QString ficPdf, fin;
    bool abrirPdf = false;
    QString dia, mes, anyo;
    vb::CollectionPtr otros;
    // The bank entity found for each prepared row, read again when the rows are stamped. The key
    // is the NIF in an internet run and NIF, underscore and counter otherwise, for example "N_3"
    // for counter 3 of a NIF "N".
    vb::CollectionPtr entidades = vb::Collection::create();
    // The data file, open while the declarations are prepared: each
    // declaration's records go in with one write, checked there, through the
    // file's buffer.
    QFile ficheroDatos;
    // The entity of a selection of one row. It is kept apart from entidades because the bank-data
    // notice can change the account after the row's entry was added there.
    QString entidadSello;
    QStringList rechazadas;
    // The run's own folder: the print module's working files and the copies
    // of the run's work files.
    std::unique_ptr<CarpetaEjecucion> carpeta;

    // A step that runs only while nothing has failed; an error it raises is
    // shown and fails the run. Inside the run's transaction the box is told
    // once the transaction has ended (the dialog layer keeps it until then).
    template <typename F>
    void paso(F&& cuerpo) {
        // The flag is looked at when the step starts, not inside it, so a body that sets fallo
        // half way still runs to its own end unless it returns.
        if (fallo) return;
        if (!atrapar(cuerpo)) fallo = true;
    }
    // A closing step: runs on every path.
    template <typename F>
    void siempre(F&& cuerpo) {
        // Running after a failure does not make the step's own error harmless: a closing step that
        // throws also turns the run into a failed one.
        if (!atrapar(cuerpo)) fallo = true;
    }
    // Everything thrown is caught here and reported, so that no step's exception leaves
    // booRealizar and the steps that close windows, transactions and work files are reached.
    template <typename F>
    bool atrapar(F& cuerpo) {
        try {
            cuerpo();
            return true;
        } catch (...) {
            ui::reportCurrentException(kTitulo);
            return false;
        }
    }
};

ClsPresentacion::ClsPresentacion(GQ130_MAIN& principal) : m_principal(principal) {}

ClsPresentacion::~ClsPresentacion() = default;

QString ClsPresentacion::strModuloImpresion(const QString& carpetaPrograma) {
    return BFG_FIC::strComponerRuta(BFG_FIC::strComponerRuta(carpetaPrograma, QStringLiteral("ModImp")),
                                    QStringLiteral("RED13014"));
}

// Amounts arrive as a Currency, as text or as nothing. Invalid, null and blank values count as
// zero, and a Currency is taken as it is, without a trip through text that could depend on how
// decimals are written. Other values go through their text to BFG_FOR::curBAS_VAL.
vb::Currency ClsPresentacion::curImporteFila(const QVariant& valor) {
    if (!valor.isValid() || vb::IsNull(valor)) return vb::Currency();
    if (valor.userType() == qMetaTypeId<vb::Currency>()) return valor.value<vb::Currency>();
    const QString t = valor.toString().trimmed();
    if (t.isEmpty()) return vb::Currency();
    return BFG_FOR::curBAS_VAL(t, QStringLiteral("E"));
}

QString ClsPresentacion::strMensaje(const QString& grupo, int codigo) const {
    return m_principal.strObtenerMensaje(grupo, codigo, m_idioma);
}

QVariant ClsPresentacion::valor(const QString& objeto, const QString& propiedad, const vb::CollectionPtr& instancia,
                                const QVariant& tipo) const {
    // The last argument seeds the variable given to the object manager, so callers pass a value of
    // the kind they will convert the result to: qint32(0) for EJERCICIO, a zero Currency for
    // GP10_TOTAL, an empty text for NIF.
    QVariant v = tipo;
    m_principal.objGestorObjetos->RecuperarValor(objeto, propiedad, v, instancia);
    return v;
}

void ClsPresentacion::asignar(const QString& objeto, const QString& propiedad, const QVariant& v,
                              const vb::CollectionPtr& instancia) const {
    m_principal.objGestorObjetos->AsignarValor(objeto, propiedad, v, instancia);
}

// ---------------------------------------------------------------------------
// The two callers

bool ClsPresentacion::booPresentarDeclaracion(GQ130_MAIN& principal, const vb::CollectionPtr& p_colDatos,
                                              const QString& p_strTipo, const QString& p_strIdioma) {
    ClsPresentacion presentacion(principal);
    presentacion.strIdioma(p_strIdioma);
    auto errores = vb::Collection::create();
    // With the last argument true the check passes at once: its rules concern the rows of a
    // selection, and here the collection holds one declaration's objects by name. That declaration
    // is validated later, in PrepararUna.
    if (!presentacion.booValidarSeleccion(p_colDatos, p_strTipo, errores, true)) return false;
    // booRealizarPresentacion needs somewhere to say that a list should be read again. No list is
    // shown on this road, so the answer is dropped.
    bool refrescar = false;
    return presentacion.booRealizarPresentacion(p_colDatos, p_strTipo, refrescar);
}

void ClsPresentacion::MostrarSeleccion(GQ130_MAIN& principal, const QString& p_strIdioma, QWidget* p_ventanaPrincipal) {
    ui::trapErrorsVoid(QStringLiteral("Menu Impresión/Internet"), [&] {
        // Declared before the manager, which is given a pointer to it below. Locals are destroyed
        // in reverse order, so the manager goes first and does not outlast the object it points
        // to.
        ClsPresentacion presentacion(principal);
        presentacion.strIdioma(p_strIdioma);
        clsGesPresentacion gestor;
        gestor.strIdioma(p_strIdioma);
        gestor.strBD(strBDUsuario(principal));
        gestor.strCaption(principal.strObtenerMensaje(QStringLiteral("PAN"), 20, p_strIdioma));
        gestor.strConsulta(QStringLiteral("LST03"));
        gestor.strFicConfiguracion(strFicheroAjustes(principal));
        gestor.booExclusivo(false);
        gestor.objPresentacion(&presentacion);
        if (gestor.booCargarConfiguracion(
                BFG_FIC::strComponerRuta(principal.strCarpetaPrograma(), QStringLiteral("DU130R14.MDB")))) {
            // The main window comes back enabled also when the screen fails with
            // an error: a window left disabled would not open its menus again.
            struct Habilitar {
                QWidget* ventana;
                ~Habilitar() {
                    if (!ventana) return;
                    ventana->setEnabled(true);
                    ventana->activateWindow();
                }
            } habilitar{p_ventanaPrincipal};
            // The window is disabled after the guard exists and not before: from here on, leaving
            // the block in whatever way enables it again.
            if (p_ventanaPrincipal) p_ventanaPrincipal->setEnabled(false);
            gestor.booMostrarPantallaSeleccion();
        }
        gestor.Cerrar();
        // During the screen the manager may have been given a plain pointer to the bank-data
        // writer that presentacion owns in m_banco. It is withdrawn here, while both objects still
        // exist.
        gestor.objGrabDatosBanco(nullptr);
    });
}

bool ClsPresentacion::booRealizarPresentacion(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo,
                                              bool& p_booRefresh) {
    // Set before anything can fail, so the caller has a definite answer even when the manager
    // below cannot be made.
    p_booRefresh = false;
    std::unique_ptr<clsGesPresentacion> gestor;
    bool creado = ui::trapErrors(kTitulo, false, [&] {
        gestor = std::make_unique<clsGesPresentacion>();
        gestor->strIdioma(m_idioma);
        gestor->strBD(strBDUsuario(m_principal));
        gestor->strCaption(QString());
        gestor->strConsulta(QStringLiteral("LST03"));
        gestor->strFicConfiguracion(strFicheroAjustes(m_principal));
        gestor->booExclusivo(false);
        gestor->booCargarConfiguracion(
            BFG_FIC::strComponerRuta(m_principal.strCarpetaPrograma(), QStringLiteral("DU130R14.MDB")));
        return true;
    });
    if (!creado || !gestor) return false;
    // The false says that p_colDatos holds one declaration as the objects "DEC130" and
    // "DECLARANTE", not numbered rows. Everything that reads the collection in booRealizar
    // branches on it.
    const bool hecho = booRealizar(p_colDatos, p_strTipo, p_booRefresh, *gestor, false);
    // The manager is closed whether or not the run succeeded, in a trap of its own: an error while
    // closing is shown but does not change the result already obtained.
    ui::trapErrorsVoid(kTitulo, [&] { gestor->Cerrar(); });
    gestor->objGrabDatosBanco(nullptr);
    gestor.reset();
    return hecho;
}

// The road of the selection screen, whose manager belongs to the caller and is not closed here.
// The collection holds the chosen rows, numbered from 1.
bool ClsPresentacion::booRealizarPresentacion(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo,
                                              bool& p_booRefresh, clsGesPresentacion& p_objPresentacion) {
    return booRealizar(p_colDatos, p_strTipo, p_booRefresh, p_objPresentacion, true);
}

// ---------------------------------------------------------------------------
// The road

bool ClsPresentacion::booRealizar(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo, bool& p_booRefresh,
                                  clsGesPresentacion& gestor, bool seleccion) {
    Ejecucion e;
    e.tipo = p_strTipo;
    e.seleccion = seleccion;
    e.refresh = &p_booRefresh;
    e.gestor = &gestor;
    p_booRefresh = false;
    m_aurkezbideMostrado = false;
    // One object can serve several runs of the selection screen, with the language set anew in
    // between. What the last run cached is dropped first: the footer's words, for one, were
    // fetched in that run's language.
    m_partidas.clear();
    m_textoPie.reset();
    m_clavesIBAN.reset();
    m_mapa.reset();
    m_formatosPartida = {};
    clsgestorObjetos& objetos = *m_principal.objGestorObjetos;

    // Work files, and the run's folder for what the run leaves behind.
    e.siempre([&] {
        e.carpeta = std::make_unique<CarpetaEjecucion>(
            RutasPrograma::strCarpetaEjecuciones(m_principal.strCarpetaLocal()));
        // Raising here shows the reason and fails the run, yet the next step still makes its work
        // files, so that the later closing steps have names to deal with.
        if (!e.carpeta->booCreada()) throw vb::Error(75, e.carpeta->strMotivo());
    });
    e.siempre([&] {
        // Made in the run's folder, so that what a killed run left goes with
        // that folder when a later run starts.
        const auto crear = [&] {
            // Without a run folder the work files are ordinary temporary files. The run has failed
            // by then, and CopiarYBorrarFichero deletes them at the end instead of keeping copies.
            if (!e.carpeta || !e.carpeta->booCreada()) return clsFicTemporal().strCrear();
            QString ruta;
            win::GetTempFileName(e.carpeta->strRuta(), QStringLiteral("VOV"), 0, ruta);
            return ruta;
        };
        e.datos = crear();
        e.parametros = crear();
        e.log = crear();
        e.marcas = crear();
        // One name that could not be made is enough to fail the run: the print module is told the
        // names of the data and log files, and the marks are written to the fourth.
        if (e.datos.isEmpty() || e.parametros.isEmpty() || e.log.isEmpty() || e.marcas.isEmpty())
            throw vb::Error(75, QStringLiteral("No se han podido crear los ficheros de trabajo en la carpeta temporal."));
    });

    // Key values.
    e.paso([&] {
        if (seleccion) {
            // The year and period of the first row stand for the whole run in the file names
            // proposed below. For an internet selection booValidarSeleccion requires them to be
            // common to the rows.
            const vb::CollectionPtr primera = p_colDatos->Count() > 0 ? p_colDatos->collection(1) : nullptr;
            e.ejercicio = vb::CLng(texto(primera, QStringLiteral("EJERCICIO")));
            e.periodo = texto(primera, QStringLiteral("PER_COD"));
            // NIF and amount describe the run when it has a single declaration. With several rows
            // they stay empty and zero, so the options dialog offers no debt or deferral for them.
            if (p_colDatos->Count() == 1) {
                e.nif = texto(primera, QStringLiteral("NIF"));
                e.importe = curImporteFila(primera->find(QStringLiteral("GP10_TOTAL")).value_or(QVariant()));
            }
            e.declaraciones = qint32(p_colDatos->Count());
            // The counts have to be taken from the whole selection beforehand: PrepararSeleccion
            // shows them at its first row, when the others have not been read yet.
            booCalcularFormaPago(e.domiciliadas, e.cartas, p_colDatos);
        } else {
            const vb::CollectionPtr dec = p_colDatos->collection(kDec);
            const vb::CollectionPtr declarante = p_colDatos->collection(kDeclarante);
            e.ejercicio = valor(kDec, QStringLiteral("EJERCICIO"), dec, qint32(0)).toInt();
            e.periodo = valor(kDec, QStringLiteral("PERIODO"), dec, QString()).toString();
            e.contador = valor(kDec, QStringLiteral("CONTADOR"), dec, qint32(0)).toInt();
            e.importe = valor(kDec, QStringLiteral("GP10_TOTAL"), dec, QVariant::fromValue(vb::Currency()))
                            .value<vb::Currency>();
            e.nif = valor(kDeclarante, QStringLiteral("NIF"), declarante, QString()).toString();
            e.nombre = valor(kDeclarante, QStringLiteral("NOMBRE"), declarante, QString()).toString();
            e.declaraciones = 1;
        }
        // Debt and deferral make sense for one declaration with something to pay. One of 150.00
        // enables them; one of 0 or of a negative amount does not, nor does a run of several rows.
        e.deudaAplaza = e.importe > vb::Currency() && (!seleccion || p_colDatos->Count() == 1);
    });

    // Print options.
    e.paso([&] {
        F_IMPRESORA& dialogo = *gestor.frmImpresora();
        dialogo.strIdioma(m_idioma);
        dialogo.booHabilDeudaAplaza(e.deudaAplaza);
        // A preview is offered for a single declaration that is not an internet filing. The count
        // of the collection matters for a selection alone, since for one declaration it counts
        // objects and not rows.
        dialogo.booHabilPrevisualizacion(e.tipo != QLatin1String("I") && (p_colDatos->Count() <= 1 || !seleccion));
        dialogo.booImpresion(e.tipo == QLatin1String("P"));
        // A copy, because strNombreFichero takes the NIF by reference and trims it; e.nif keeps
        // the value the records and the stamp are made with.
        QString nif = e.nif;
        bool colectiva = false;
        // The names proposed can be empty when the period or the year does not have the expected
        // shape. The user can still type others in the dialog, and what the dialog holds on
        // accepting is what counts.
        dialogo.strValorParametro(QStringLiteral("FIN"),
                                  strNombreFichero(gestor, QStringLiteral("INTERNET"), qint16(e.ejercicio), e.periodo,
                                                   e.declaraciones, kModelo, nif, colectiva));
        // Set between the two calls because it concerns the PDF name: printing any number of
        // declarations other than one gives a collective file. The internet name is made without
        // this flag.
        colectiva = e.tipo == QLatin1String("P") && e.declaraciones != 1;
        dialogo.strFicPDF(strNombreFichero(gestor, QStringLiteral("PDF"), qint16(e.ejercicio), e.periodo,
                                           e.declaraciones, kModelo, nif, colectiva));
        // The folders proposed are there before the dialog checks them; one
        // that cannot be made is said once the user has chosen (below).
        PrepararCarpetasSalida(e.tipo);
        gestor.MostrarFormularioImpresion();
        // Cancelling shows no message. It sets fallo so that the ordinary steps after it pass: no
        // records, no print module and no stamp, while the work files are still cleared away.
        if (!dialogo.booAceptarPulsado()) {
            e.fallo = true;
            e.cancelado = true;
            return;
        }
        auto param = [&](const char* clave) { return dialogo.strValorParametro(QString::fromLatin1(clave)); };
        e.prev = param("PREV");
        e.abrirPdf = param("ABRIRPDF") == QLatin1String("S");
        e.ficPdf = param("FICPDF");
        if (dialogo.booImpresion()) {
            e.deuda = param("DEU");
            e.aplazamiento = param("APL");
            e.localidad = param("LOC");
            e.fecha = param("FEC");
            e.impresora = param("IMP");
            // vb::Val reads the number at the start of the text and gives 0 for a blank one, so an
            // empty box means no copies and not a conversion error.
            e.copiasInteresado = qint16(vb::Val(param("INT")));
            e.copiasAdministracion = qint16(vb::Val(param("ADM")));
            // The date is cut at whatever is not a digit, so "5/3/..." and "5-3-..." give the same
            // parts. With fewer than three parts the day, month and year stay empty in the
            // records.
            const QStringList partes = e.fecha.split(QRegularExpression(QStringLiteral("\\D+")), Qt::SkipEmptyParts);
            if (partes.size() >= 3) {
                // Going through a number drops the leading zero: "05" is printed as "5".
                e.dia = QString::number(partes.at(0).toInt());
                const int mes = partes.at(1).toInt();
                const vb::CollectionPtr meses =
                    m_principal.colListas ? m_principal.colListas->collection(QStringLiteral("MESES")) : nullptr;
                // The list of months is used by position, so month 3 is its third entry. A number
                // outside the list, or no list at all, leaves the month's name empty instead of
                // failing the run.
                if (meses && mes >= 1 && mes <= meses->Count())
                    e.mes = texto(meses->collection(mes), m_idioma == QLatin1String("C") ? QStringLiteral("DES_CAS")
                                                                                          : QStringLiteral("DES_EUS"));
                e.anyo = partes.at(2);
            }
            // A printed run has no filing file. Emptying the name keeps a proposal left in the
            // dialog from being treated as one.
            e.fin.clear();
        } else {
            e.fin = param("FIN");
            e.impresora = param("IMP");
        }
        // Checked after the choice because the user may have changed the folders. Failing here
        // avoids preparing a whole run whose result could not be written.
        if (!booCarpetasSalida(e, dialogo)) e.fallo = true;
    });

    // The run's shared "OTROS".
    e.paso([&] {
        // One instance serves every declaration of the run. A property that depends on the
        // declaration must therefore be assigned again for each, even when it is empty, or the
        // record would carry the previous one's value; booCrearFichero does so with PIE_PAG.
        e.otros = vb::Collection::create();
        objetos.booCrearObjeto(kOtros, e.otros);
        asignar(kOtros, QStringLiteral("MODELO"), kModelo, e.otros);
        if (e.tipo == QLatin1String("P")) {
            asignar(kOtros, QStringLiteral("LOCALIDAD"), e.localidad, e.otros);
            asignar(kOtros, QStringLiteral("DIA"), e.dia, e.otros);
            asignar(kOtros, QStringLiteral("MES"), e.mes, e.otros);
            asignar(kOtros, QStringLiteral("ANYO"), e.anyo, e.otros);
            asignar(kOtros, QStringLiteral("PIE_PAG"), QString(), e.otros);
        }
    });

    // Progress and error tree.
    e.paso([&] {
        gestor.frmProgreso()->lngIncremento(1);
        gestor.frmProgreso()->lngTotal(qint32(p_colDatos->Count()));
        gestor.MostrarFormularioProgreso();
    });
    e.siempre([&] {
        gestor.objArbolErrores()->Inicializar();
        gestor.objArbolErrores()->strModelo(kModelo);
    });

    if (!e.fallo) {
        e.ficheroDatos.setFileName(e.datos);
        if (!e.ficheroDatos.open(QIODevice::WriteOnly | QIODevice::Append)) {
            // The two preparing methods take the progress window down themselves at their end.
            // Neither runs on this path, so it has to be unloaded here or it would stay on the
            // screen.
            e.fallo = true;
            e.siempre([&] { gestor.frmProgreso()->Descargar(); });
        } else {
            if (seleccion)
                PrepararSeleccion(e, p_colDatos);
            else
                PrepararUna(e, p_colDatos);
            // The records reach the file in blocks of many declarations: the
            // last block is written, and checked, before the file is closed.
            if (!e.ficheroDatos.flush()) e.fallo = true;
            // Closed before the print module starts, because the module opens the same file by the
            // name written in the parameters.
            e.ficheroDatos.close();
        }
    }

    // Error tree.
    if (e.validacion) {
        // From here a validation error counts as a failure, which keeps the print module from
        // starting and the rows from being stamped. The tree is shown once, with the errors of the
        // rows that were checked.
        e.fallo = true;
        e.siempre([&] { gestor.objArbolErrores()->MostrarVentana(*gestor.objGestorMensajes(), true); });
    }

    // Parameters, with the program-origin mark and the print module's working
    // folder, then the marks.
    e.paso([&] {
        // The parameters are written first: the generator of the marks is given that file as well
        // as its own, so it has to exist with its values by then.
        EscribirParametros(e);
        clsGestorMarImpGQ().booGenerarFicheroMarcas(*m_principal.objBDEscritura->Dtb(), e.marcas, e.parametros);
    });

    // The print module: its program and the parameters file as its one argument.
    e.paso([&] {
        // A false result fails the run without an exception. The log is then not examined, and no
        // declaration is stamped on the strength of a module that did not run.
        if (!gestor.booLlamarModuloImpresion(strModuloImpresion(m_principal.strCarpetaPrograma()), {e.parametros}))
            e.fallo = true;
    });

    // Log check.
    e.paso([&] {
        // There are three outcomes: a grave error shows the log itself, a log that could not be
        // read or is blank shows a message, and otherwise the run goes on to the stamp. The first
        // two fail the run.
        bool incompleto = false;
        if (booHayErrorGrave(e.log, incompleto)) {
            gestor.booMostrarFichero(e.log);
            e.fallo = true;
        } else if (incompleto) {
            ui::msgBox(strMensaje(QStringLiteral("IMP"), 2), ui::Icon::Information, ui::Buttons::OK, kAutoridad);
            e.fallo = true;
        }
    });

    // Stamp: the run's declarations are stamped together, in one transaction.
    e.paso([&] {
        // Set before the stamps are tried, so that the list is read again even if they are
        // refused; the preparation has changed bank data in the rows by then.
        p_booRefresh = true;
        QList<std::pair<vb::CollectionPtr, QString>> sellos;
        if (seleccion) {
            for (qsizetype i = 1; i <= p_colDatos->Count(); ++i) {
                const vb::CollectionPtr fila = p_colDatos->collection(i);
                QString entidad;
                if (p_colDatos->Count() == 1) {
                    // The account confirmed in the bank-data notice is the one that counts for a
                    // single row, and the entry in entidades was made before the notice.
                    entidad = e.entidadSello;
                } else {
                    QString clave = texto(fila, QStringLiteral("NIF"));
                    // The key must be composed exactly as PrepararSeleccion composed it: the NIF
                    // alone for internet, with the counter added for the rest. A key not found
                    // gives an empty entity, which is stamped as no direct debit.
                    if (e.tipo != QLatin1String("I")) clave += QLatin1Char('_') + texto(fila, QStringLiteral("CONTADOR"));
                    entidad = e.entidades->find(clave).value_or(QString()).toString();
                }
                sellos.append({fila, entidad});
            }
        } else {
            const vb::CollectionPtr dec = p_colDatos->collection(kDec);
            const vb::CollectionPtr declarante = p_colDatos->collection(kDeclarante);
            // A single declaration has no selection row, so one is made with the column names
            // booActualizarTabla and SellarEjecucion read. It carries both entities, the
            // declaration's and the declarant's, because which one is used depends on the kind of
            // run.
            auto registro = vb::Collection::create();
            registro->Add(e.nif, QStringLiteral("NIF"));
            registro->Add(valor(kDec, QStringLiteral("PERIODO"), dec, QString()), QStringLiteral("PER_COD"));
            registro->Add(e.ejercicio, QStringLiteral("EJERCICIO"));
            registro->Add(e.contador, QStringLiteral("CONTADOR"));
            registro->Add(valor(kDec, QStringLiteral("ENTIDAD"), dec, QString()), QStringLiteral("ENTIDAD"));
            registro->Add(valor(kDeclarante, QStringLiteral("ENTIDAD"), declarante, QString()),
                          QStringLiteral("ENT_DECLARANTE"));
            // "E" is not an entity but a sign for booActualizarTabla to take it from the record:
            // ENTIDAD for internet, ENT_DECLARANTE otherwise. Rows of a selection bring the value
            // itself.
            sellos.append({registro, QStringLiteral("E")});
        }
        // A refusal to stamp leaves rechazadas filled and does not set fallo: the printing or the
        // filing file is already made, so booRealizar can return true with this message shown.
        SellarEjecucion(sellos, e.tipo, e.rechazadas);
        // The run stands; the user learns which declarations keep no stamp.
        if (!e.rechazadas.isEmpty())
            ui::msgBox(strMensaje(QStringLiteral("IMP"), 3) + QStringLiteral("\r\n\r\n") +
                           e.rechazadas.join(QStringLiteral("\r\n")),
                       ui::Icon::Information, ui::Buttons::OK, kAutoridad);
    });

    // E-filing prompt.
    if (!seleccion && e.tipo == QLatin1String("I"))
        e.paso([&] { m_aurkezbideMostrado = gestor.booMostrarConexionAurkezbide(); });

    // Copies, on every path, beside the runs' folders: they stay there until a
    // later run's replace them. Then the run's folder goes, with what the print
    // module kept in it, and its lock.
    const std::pair<QString*, const char*> copias[] = {
        {&e.datos, "VOVDAT.TXT"}, {&e.log, "VOVERR.TXT"}, {&e.parametros, "VOVPAR.TXT"}, {&e.marcas, "VOVMAR.TXT"}};
    // Reached after failures and cancellations too. A work file that was not created has an empty
    // name and is passed over, and the pointer to the folder may be null.
    for (const auto& [trabajo, copia] : copias) CopiarYBorrarFichero(e.carpeta.get(), *trabajo, QString::fromLatin1(copia));
    if (e.carpeta) e.carpeta->Terminar();

    // What the run shared is let go now, not at the next run: this object can stay alive as long
    // as the selection screen does.
    e.otros.reset();
    m_partidas.clear();
    m_textoPie.reset();
    m_clavesIBAN.reset();
    m_mapa.reset();
    m_formatosPartida = {};
    if (seleccion) ui::trapErrorsVoid(kTitulo, [&] { gestor.booActivarFormularioSeleccion(); });
    return !e.fallo;
}

void ClsPresentacion::PrepararUna(Ejecucion& e, const vb::CollectionPtr& p_colDatos) {
    clsGesPresentacion& gestor = *e.gestor;
    // These are the caller's own objects and not copies: AsignarValorAplazamientoDeuda finds the
    // same "DEC130" through p_colDatos. The language, the debt flags and the account assigned
    // below therefore remain in the caller's declaration after the run.
    const vb::CollectionPtr dec = p_colDatos->collection(kDec);
    const vb::CollectionPtr declarante = p_colDatos->collection(kDeclarante);
    auto conjunto = vb::Collection::create();
    e.paso([&] {
        asignar(kDec, QStringLiteral("IDIOMA"), m_idioma, dec);
        AsignarValorAplazamientoDeuda(p_colDatos, e.deuda, e.aplazamiento);
        // The set booCrearFichero works on, with its three objects under the names it looks them
        // up by. OTROS is the run's shared instance.
        conjunto->Add(declarante, kDeclarante);
        conjunto->Add(dec, kDec);
        conjunto->Add(e.otros, kOtros);
    });
    // The declarant and the declaration are validated apart but share one group in the error tree.
    // Whichever fails first creates it; creating it again for the second would repeat the same
    // key.
    bool grupoCreado = false;
    e.paso([&] {
        auto lista = m_principal.objGestorErrores->objCrearListaErrores();
        if (!m_principal.objGesVal130->booValidarDeclarante(declarante, *lista, qint16(win::programVersion().revision))) {
            e.validacion = true;
            grupoCreado = true;
            MostrarMensajesError(gestor, *lista, e.nif, e.nombre, 1, false);
        }
    });
    e.paso([&] {
        if (!e.validacion && win::isTestBuild())
            asignar(kOtros, QStringLiteral("REFERENCIA"), QString::number(e.contador), e.otros);
    });
    e.paso([&] {
        // This runs even when the declarant was refused, because validacion does not stop the
        // steps as fallo does. The user then sees both lists of errors at once.
        auto lista = m_principal.objGestorErrores->objCrearListaErrores();
        if (!m_principal.objGesVal130->booValidarDeclaracion(dec, *lista)) {
            e.validacion = true;
            MostrarMensajesError(gestor, *lista, e.nif, e.nombre, 1, grupoCreado);
        }
    });
    e.paso([&] {
        // An invalid declaration asks the user nothing about payment and leaves its stored account
        // as it was.
        if (e.validacion) return;
        if (e.tipo == QLatin1String("I")) {
            bool modificado = false;
            const QVariant r =
                booAvisoInternetDatosBancarios(gestor, conjunto, e.cancelado, modificado, gestor.frmProgreso());
            if (modificado) *e.refresh = true;
            // The notice answers with a valid true when the run may go on and with an empty value
            // when the amount was refused. Both flags are set because no other declaration is left
            // to check. Cancelling is told apart by its own flag.
            if (!r.isValid() || !r.toBool()) {
                e.validacion = true;
                e.fallo = true;
            }
            if (e.cancelado) e.fallo = true;
        } else {
            // Printing leaves the declaration without an account of its own: its five bank fields
            // are emptied in memory, and the row is rewritten from an instance given just the
            // identifying values. booCrearFichero then takes the account from the declarant.
            for (const char* campo : {"ENTIDAD", "SUCURSAL", "DC", "CUENTA", "CODIBAN"})
                asignar(kDec, QString::fromLatin1(campo), QString(), dec);
            ClsObjGrabarDatosBanco banco(m_principal);
            banco.strNif = e.nif;
            banco.strIdioma = m_idioma;
            banco.lngEjercicio = e.ejercicio;
            banco.strPeriodo = e.periodo;
            banco.lngContador = e.contador;
            banco.strModelo = kModelo;
            if (!banco.booMEM_BAS()) e.fallo = true;
        }
    });
    e.paso([&] {
        // The last ordinary step, so records are written for a declaration that was validated and,
        // for internet, whose payment was accepted.
        if (!e.validacion && !booCrearFichero(conjunto, e.ficheroDatos, e.tipo)) e.fallo = true;
    });
    e.siempre([&] {
        // Unloaded on every path, since booRealizar may show the error tree or a message next. The
        // pending events are run so that the window really disappears before that.
        gestor.frmProgreso()->Descargar();
        procesarEventos();
    });
}

// Does for each row what PrepararUna does for one declaration, but reads it from the database
// first. The order within a row matters: declarant, stored account, declaration, calculation,
// validation, payment notice, records. Rows that fail validation do not end the loop; a failed
// step does. The database work of consecutive rows is grouped by abrir and cerrar, which also
// decide between commit and rollback.
void ClsPresentacion::PrepararSeleccion(Ejecucion& e, const vb::CollectionPtr& p_colDatos) {
    clsGesPresentacion& gestor = *e.gestor;
    clsDeclarante registroDeclarante(m_principal);
    clsDeclaracion registroDeclaracion(m_principal);
    const qsizetype filas = p_colDatos->Count();
    // The program's version is the same for every row of the run.
    const win::Version version = win::programVersion();
    // Worked out once from the version already read, since it guards a step repeated for every
    // row.
    const bool pruebas = win::isTestBuild(version);
    // The reads and the bank data's writes of the declarations prepared one
    // after another take the user database's write lock once for a group of
    // them, in one transaction, instead of once for each statement or each
    // declaration: every commit makes, syncs and removes the journal file.
    // Each bank-data write is one statement, whole by itself, so a commit
    // between any two declarations leaves the data as consistent as one after
    // each. The lock is let go within a short time (other workstations wait
    // for it) and before anything that waits for the user; a transaction of
    // the caller's is joined. A step that fails ends the run: its group is
    // rolled back, and what the steps had to say is told once it has been.
    const std::shared_ptr<dao::Database> bd =
        m_principal.objBDEscritura ? m_principal.objBDEscritura->Dtb() : nullptr;
    // True just while a transaction begun here is open. cerrar looks at it before anything else,
    // so it does not end one that belongs to the caller.
    bool propia = false;
    QElapsedTimer abierta;
    const auto abrir = [&] {
        e.paso([&] {
            // No group is begun without an open, writable database, or when a transaction is
            // already open, which includes this method's own from an earlier row. The row's reads
            // and writes then run under whatever is in force.
            if (propia || !bd || !bd->isOpen() || bd->isReadOnly() || bd->inTransaction()) return;
            bd->BeginTrans();
            propia = true;
            abierta.start();
        });
    };
    e.entidades->reserve(e.entidades->Count() + filas);
    const auto cerrar = [&] {
        if (!propia) return;
        // Cleared before the attempt, so a commit that fails is not tried again by the call after
        // the loop.
        propia = false;
        // A closing step, because a failed run has to get here too: it is the one that needs the
        // rollback. An ordinary step would pass and leave the lock held.
        e.siempre([&] {
            try {
                if (!bd->inTransaction()) return;
                if (e.fallo) bd->Rollback();
                else bd->CommitTrans();
            } catch (...) {
                // A commit that throws may leave the transaction open. Rolling it back frees the
                // lock before the error goes on to be shown, and the open check avoids a second
                // error on a database that has gone.
                if (bd->isOpen() && bd->inTransaction()) bd->Rollback();
                throw;
            }
        });
    };
    // Where each column read from the rows was found in the last one.
    struct {
        qsizetype nif = 0, ejercicio = 0, periodo = 0, nombre = 0, contador = 0;
    } lugar;
    // The loop looks at fallo and not at validacion: with rows 2 and 5 invalid, both are reported
    // and the rest are checked as well.
    for (qsizetype i = 1; i <= filas && !e.fallo; ++i) {
        const vb::CollectionPtr fila = p_colDatos->collection(i);
        e.cancelado = false;
        // New for each row, so that a property absent from this declaration cannot keep the value
        // of the one before.
        auto declarante = vb::Collection::create();
        auto dec = vb::Collection::create();
        auto conjunto = vb::Collection::create();
        QString entidad, sucursal, dc, cuenta, iban;
        abrir();
        e.paso([&] {
            const ColumnasSeleccion& columna = columnasSeleccion();
            e.nif = texto(fila, columna.nif, lugar.nif);
            e.ejercicio = vb::CLng(texto(fila, columna.ejercicio, lugar.ejercicio));
            e.periodo = texto(fila, columna.periodo, lugar.periodo);
            e.nombre = texto(fila, columna.nombre, lugar.nombre);
            e.contador = vb::CLng(texto(fila, columna.contador, lugar.contador));
            // The declarant comes first because the internet account is taken from it and because
            // the declaration is read and completed with it in hand.
            if (!registroDeclarante.booBAS_MEM(declarante, e.nif)) e.fallo = true;
        });
        e.paso([&] {
            // For internet the declarant's usual account becomes the declaration's. Otherwise the
            // five texts stay empty, and writing them below clears what was stored.
            if (e.tipo == QLatin1String("I")) {
                entidad = valor(kDeclarante, QStringLiteral("ENTIDAD"), declarante, QString()).toString();
                sucursal = valor(kDeclarante, QStringLiteral("SUCURSAL"), declarante, QString()).toString();
                dc = valor(kDeclarante, QStringLiteral("DC"), declarante, QString()).toString();
                cuenta = valor(kDeclarante, QStringLiteral("CUENTA"), declarante, QString()).toString();
                iban = valor(kDeclarante, QStringLiteral("CODIBAN"), declarante, QString()).toString();
            }
            // Printing writes an empty account, and an internet run of several rows writes the
            // declarant's, since the user is not asked about each row. An internet run of one row
            // writes nothing here: the payment notice further on deals with that account.
            if (e.tipo == QLatin1String("P") || filas > 1) {
                ClsObjGrabarDatosBanco banco(m_principal);
                banco.strNif = e.nif;
                banco.strIdioma = m_idioma;
                banco.lngEjercicio = e.ejercicio;
                banco.strPeriodo = e.periodo;
                banco.lngContador = e.contador;
                banco.strModelo = kModelo;
                banco.strCuenta = cuenta;
                banco.strDC = dc;
                banco.strEntidad = entidad;
                banco.strSucursal = sucursal;
                banco.strCodigoIBAN = iban;
                if (!banco.booMEM_BAS()) e.fallo = true;
            }
        });
        e.paso([&] {
            if (!registroDeclaracion.booBAS_MEM(dec, declarante, e.ejercicio, e.periodo, e.contador)) e.fallo = true;
        });
        // The totals are recalculated from what was read before validation, the payment notice and
        // the records use them.
        e.paso([&] { registroDeclaracion.Calcular(dec); });
        e.paso([&] {
            asignar(kDec, QStringLiteral("IDIOMA"), m_idioma, dec);
            conjunto->Add(declarante, kDeclarante);
            conjunto->Add(dec, kDec);
            conjunto->Add(e.otros, kOtros);
            // It looks for "DEC130" inside the set it is given, so it has to follow the Add of
            // that object. In PrepararUna the caller's collection already holds it.
            AsignarValorAplazamientoDeuda(conjunto, e.deuda, e.aplazamiento);
        });
        e.paso([&] {
            if (e.tipo == QLatin1String("I")) {
                // Brings the stored account, the one written a few steps before in a run of
                // several rows, into "DEC130", so that the entity kept for the stamp is the one in
                // the database.
                ClsObjGrabarDatosBanco(m_principal).booBAS_MEM(conjunto);
                // Two rows of one NIF cannot share a filing file: the key is refused.
                e.entidades->Add(valor(kDec, QStringLiteral("ENTIDAD"), dec, QString()), e.nif);
            } else {
                // The counter is part of the key because a printed selection may hold several
                // declarations of one NIF. The entity is the declarant's, as it is when a printed
                // single declaration is stamped.
                e.entidades->Add(valor(kDeclarante, QStringLiteral("ENTIDAD"), declarante, QString()),
                                 e.nif + QLatin1Char('_') + QString::number(e.contador));
            }
        });
        bool grupoCreado = false;
        e.paso([&] {
            auto lista = m_principal.objGestorErrores->objCrearListaErrores();
            if (!m_principal.objGesVal130->booValidarDeclarante(declarante, *lista, qint16(version.revision))) {
                e.validacion = true;
                grupoCreado = true;
                MostrarMensajesError(gestor, *lista, e.nif, e.nombre, qint32(i), false);
            }
            // A fresh list, so that the declarant's errors, already in the tree, are not added a
            // second time with the declaration's.
            lista = m_principal.objGestorErrores->objCrearListaErrores();
            if (!m_principal.objGesVal130->booValidarDeclaracion(dec, *lista)) {
                e.validacion = true;
                MostrarMensajesError(gestor, *lista, e.nif, e.nombre, qint32(i), grupoCreado);
            }
        });
        e.paso([&] {
            if (!e.validacion && pruebas)
                asignar(kOtros, QStringLiteral("REFERENCIA"), QString::number(e.contador), e.otros);
        });
        // The bank-data notice and the payment message wait for the user: the lock is let go first.
        if (!e.validacion && e.tipo == QLatin1String("I") && (filas == 1 || i == 1)) cerrar();
        e.paso([&] {
            if (e.validacion) return;
            if (e.tipo == QLatin1String("I") && filas == 1) {
                bool modificado = false;
                const QVariant r =
                    booAvisoInternetDatosBancarios(gestor, conjunto, e.cancelado, modificado, gestor.frmProgreso());
                if (modificado) *e.refresh = true;
                // Here the refusal ends the run at once, unlike a validation error, because this
                // is the sole row.
                if (!r.isValid() || !r.toBool()) {
                    e.validacion = true;
                    e.fallo = true;
                } else {
                    // Read after the notice, which puts the account the user settled on into the
                    // declaration.
                    e.entidadSello = valor(kDec, QStringLiteral("ENTIDAD"), dec, QString()).toString();
                }
            } else if (e.tipo == QLatin1String("I")) {
                // The counts cover the whole selection, so one message at the first row is enough.
                // Cancelling it stops the run before a record has been written.
                if (i == 1)
                    gestor.MostrarMensajeDomiciliacionCartaPago(e.domiciliadas, e.cartas, e.cancelado,
                                                                gestor.frmProgreso());
            } else if (filas == 1) {
                // A printed row has no notice; the declarant's entity decides whether it is
                // stamped as direct debit.
                e.entidadSello = valor(kDeclarante, QStringLiteral("ENTIDAD"), declarante, QString()).toString();
            }
            if (e.cancelado) e.fallo = true;
        });
        e.paso([&] {
            // The set still carries the run's OTROS, where the footer of this declaration replaces
            // the previous one's.
            if (!e.validacion && !booCrearFichero(conjunto, e.ficheroDatos, e.tipo)) e.fallo = true;
        });
        // Looked at between declarations, so one is not split by the clock: if the first takes 15
        // ms and the second ends at 45 ms, both are committed together and the third row opens a
        // new group.
        if (propia && abierta.elapsed() >= kLoteMs) cerrar();
        // The progress window draws itself, and runs what is pending, at the
        // pace the eye follows: not for every declaration.
        e.siempre([&] {
            // A closing step, so the bar moves on even for a row that failed. The name is empty
            // when the declarant could not be read.
            gestor.frmProgreso()->Avanzar(valor(kDeclarante, QStringLiteral("NOMBRE"), declarante, QString()).toString());
        });
    }
    // Ends the last group, which had not reached its time. After a failed step this is the call
    // that rolls it back.
    cerrar();
    e.siempre([&] {
        gestor.frmProgreso()->Descargar();
        procesarEventos();
    });
}

void ClsPresentacion::PrepararCarpetasSalida(const QString& p_strTipo) const {
    const QString usuario = m_principal.strCarpetaLocal();
    RutasPrograma::booCrearCarpeta(RutasPrograma::strCarpetaPDF(usuario));
    // The folder for filings is made for internet runs alone, so printing does not leave an empty
    // one behind. The results are not used here: booCarpetasSalida tries again on the folders
    // finally chosen.
    if (p_strTipo == QLatin1String("I")) RutasPrograma::booCrearCarpeta(RutasPrograma::strCarpetaPresentaciones(usuario));
}

bool ClsPresentacion::booCarpetasSalida(const Ejecucion& e, const F_IMPRESORA& dialogo) const {
    // The filing file of an internet run, and the PDF wherever one is written.
    QStringList ficheros;
    if (e.tipo == QLatin1String("I")) ficheros << e.fin;
    // A blank PDF name means that no PDF is wanted, and then there is no folder to require.
    if (!e.ficPdf.trimmed().isEmpty()) ficheros << e.ficPdf.trimmed();
    for (const QString& fichero : ficheros) {
        const QString carpeta = BFG_FIC::strExtraerRuta(fichero);
        // A name without a folder part needs none made and is passed over. The first folder that
        // cannot be made ends the check, so the user gets one message even when both would fail.
        if (carpeta.isEmpty() || RutasPrograma::booCrearCarpeta(carpeta)) continue;
        // The print options dialog's own words for a PDF folder it cannot make.
        ui::msgBox(dialogo.strTextoMensaje(5), ui::Icon::Information, ui::Buttons::OK, dialogo.windowTitle());
        return false;
    }
    return true;
}

void ClsPresentacion::EscribirParametros(Ejecucion& e) {
    const QString seccion = QStringLiteral("Parametros");
    // The parameters go into the file together, with the program-origin mark
    // and the print module's working folder: it is read once and written once
    // (each write of a value alone reads, writes and syncs the whole file).
    QList<win::profile::Entry> valores;
    // The lambdas just collect entries; nothing reaches the disk until the single write at the
    // end. An entry added after that write would be lost.
    auto escribirEn = [&](const QString& s, const QString& clave, const QString& v) { valores.append({s, clave, v}); };
    auto escribir = [&](const char* clave, const QString& v) { escribirEn(seccion, QString::fromLatin1(clave), v); };
    escribir("FICHERODATOS", e.datos);
    escribir("FICHEROERRORES", e.log);
    // A printed run leaves this value empty but still writes the key. The name is meaningful for
    // runs that produce a filing file.
    escribir("FICHEROINTERNET", e.tipo == QLatin1String("P") ? QString() : e.fin);
    escribir("COPIASINTERESADO", QString::number(e.copiasInteresado));
    escribir("COPIASADMINISTRACION", QString::number(e.copiasAdministracion));
    escribir("IMPRESORA", e.impresora);
    escribir("VOV", QStringLiteral("S"));
    escribir("IDIOMA", m_idioma);
    escribir("PREVISUALIZAR", e.prev);
    escribir("FicheroPDF", e.ficPdf.trimmed());
    escribir("AbrirPDF", e.abrirPdf ? QStringLiteral("S") : QStringLiteral("N"));
    // "TIPO_ORIGEN" of "Instal.ini" in the program folder ("I" when missing).
    escribir("TIPO_ORIGEN",
             BFG_FINI::strLeerValorINI(BFG_FIC::strComponerRuta(win::programFolder(), QStringLiteral("Instal.ini")),
                                       QStringLiteral("Opciones"), QStringLiteral("TIPO_ORIGEN"), QStringLiteral("I")));
    // This entry has a section of its own. It needs the run's folder, which is there because a run
    // without one has already failed and does not reach this step.
    escribirEn(kSeccionVOV, kClaveCarpetaTrabajo, e.carpeta->strRuta(kCarpetaModulo));
    // The run's own file, thrown away with it: not waited for on the disk.
    win::profile::writeStrings(e.parametros, valores, win::Durability::Scratch);
}

// A printed run is stamped whole or not at all: every declaration of the run
// in one transaction, so that a refused stamp, a failed commit or a program
// killed half way never leaves some of the run looking presented and the rest
// not. When the run keeps no stamp, every one of its declarations is named.
void ClsPresentacion::SellarEjecucion(const QList<std::pair<vb::CollectionPtr, QString>>& sellos,
                                      const QString& p_strTipo, QStringList& rechazadas) {
    // The names are gathered before the transaction starts, so they are at hand whatever makes it
    // fail. Each one is NIF, year and period with spaces between.
    QStringList todas;
    for (const auto& [registro, entidad] : sellos)
        todas << texto(registro, QStringLiteral("NIF")) + QLatin1Char(' ') + texto(registro, QStringLiteral("EJERCICIO")) +
                     QLatin1Char(' ') + texto(registro, QStringLiteral("PER_COD"));
    const std::shared_ptr<dao::Database> bd =
        m_principal.objBDEscritura ? m_principal.objBDEscritura->Dtb() : std::shared_ptr<dao::Database>();
    const bool bien = ui::trapErrors(QStringLiteral("Actualizar Tabla"), false, [&] {
        // Raised inside the trap on purpose: the user sees an error, and the run is reported as
        // not stamped instead of ending silently.
        if (!bd) throw vb::Error(91, QStringLiteral("Variable de objeto o bloque With no establecido"));
        bd->BeginTrans();
        try {
            QStringList refusadas;
            // The results are not used one by one; a refused stamp leaves its name in refusadas.
            // The remaining ones are still tried, and the list is judged afterwards.
            for (const auto& [registro, entidad] : sellos) booActualizarTabla(registro, p_strTipo, entidad, refusadas);
            // One refusal undoes the stamps that did work: with three declarations and the second
            // refused, the first and third lose theirs too. The rollback comes before the return,
            // so no lock is held when the message is shown.
            if (!refusadas.isEmpty()) {
                bd->Rollback();
                return false;
            }
            bd->CommitTrans();
        } catch (...) {
            // The failure may come from the commit, after which the transaction may or may not
            // still be open, so this is asked before rolling back.
            if (bd->inTransaction()) bd->Rollback();
            throw;
        }
        return true;
    });
    // The caller gets the full list and not just the refused ones, since none of the run's
    // declarations has kept its stamp.
    if (!bien) rechazadas = todas;
}

bool ClsPresentacion::booActualizarTabla(const vb::CollectionPtr& p_colRegistro, const QString& p_strTipo,
                                         const QString& p_strEntidad, QStringList& rechazadas) {
    // It runs inside the run's transaction: a failure goes up to the run's
    // stamping, which lets go of the write lock before the box is shown.
    const QString nif = texto(p_colRegistro, QStringLiteral("NIF"));
    const qint32 ejercicio = vb::CLng(texto(p_colRegistro, QStringLiteral("EJERCICIO")));
    const QString periodo = texto(p_colRegistro, QStringLiteral("PER_COD"));
    const qint32 contador = vb::CLng(texto(p_colRegistro, QStringLiteral("CONTADOR")));
    // Taken once, so that the date and the hour belong to the same instant even at midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    QString entidad = p_strEntidad;
    // The sign used for a single declaration. The record then supplies the entity, the
    // declaration's for internet and the declarant's for the rest.
    if (entidad == QLatin1String("E"))
        entidad = texto(p_colRegistro, p_strTipo == QLatin1String("I") ? QStringLiteral("ENTIDAD")
                                                                        : QStringLiteral("ENT_DECLARANTE"));
    // Read as a number, so a blank entity and one of zeros both give "N", while "0012" gives "S".
    const QString domiciliacion = numero(entidad) == 0 ? QStringLiteral("N") : QStringLiteral("S");
    // The values follow the order of the question marks: four to set, then the four that identify
    // the row. The counter is needed there because one NIF may have several declarations in the
    // same period.
    const SentenciaSQL sentencia(
        QStringLiteral("UPDATE [DECLARACION 130] SET FECHA = ?, HORA = ?, DESTINO = ?, DOMICILIACION = ?"
                       " WHERE NIF = ? AND EJERCICIO = ? AND PERIODO = ? AND CONTADOR = ?"),
        {ahora.toString(QStringLiteral("dd/MM/yyyy")), ahora.toString(QStringLiteral("HH:mm:ss")), p_strTipo,
         domiciliacion, nif, ejercicio, periodo, contador});
    // A false result is noted by name and returned, not thrown, so that SellarEjecucion can go on
    // with the others before it rolls back. An exception goes straight up.
    if (!m_principal.objBDEscritura->booEjecutarSQL(sentencia, false, false)) {
        rechazadas << nif + QLatin1Char(' ') + QString::number(ejercicio) + QLatin1Char(' ') + periodo;
        return false;
    }
    return true;
}

bool ClsPresentacion::booHayErrorGrave(const QString& p_strFichero, bool& p_booIncompleto) {
    // The log is taken as incomplete until it has been read and found not blank. Each early exit
    // below, and an error in the trap before that point, therefore leaves it true with a result of
    // false: no grave error seen, but no proof of success either.
    p_booIncompleto = true;
    return ui::trapErrors(QStringLiteral(" Hay Error Grave"), false, [&] {
        clsProcesadorFicheros formatos;
        if (!formatos.booFormatos_Cargar(m_principal.objBDLectura->Dtb(), QStringLiteral("MI_FORMATO_LOG")))
            return false;
        QFile fichero(p_strFichero);
        if (!fichero.open(QIODevice::ReadOnly)) return false;
        // The log is in the ANSI code page and is turned into text as a whole before its lines are
        // cut into fields.
        const QString contenido = win::fromAnsi(fichero.readAll());
        if (contenido.trimmed().isEmpty()) return false;
        p_booIncompleto = false;
        // A grave entry, or the end entry of a run that did not go through
        // (a cancelled run, one stopped by a signal, one that failed before
        // any grave entry of its own).
        for (const QString& linea : contenido.split(QRegularExpression(QStringLiteral("\r?\n")))) {
            if (linea.trimmed().isEmpty()) continue;
            // A line tells of failure in one of two ways: its type is GRV, or it has code 102 and
            // declaration number 0. A number that is blank or not numeric reads as 0 and counts
            // too. Code 102 with declaration 4 is not enough by itself.
            if (formatos.strFTO_ExtraerCampo(linea, QStringLiteral("TIPO_ERROR"), QString(), 0).trimmed() ==
                    QLatin1String("GRV") ||
                (formatos.strFTO_ExtraerCampo(linea, QStringLiteral("NUM_DECLARACION"), QString(), 0).trimmed().toInt() ==
                     0 &&
                 formatos.strFTO_ExtraerCampo(linea, QStringLiteral("CODIGO_ERROR"), QString(), 0).trimmed() ==
                     QLatin1String("102")))
                return true;
        }
        return false;
    });
}

void ClsPresentacion::CopiarYBorrarFichero(CarpetaEjecucion* p_carpeta, const QString& p_strOrigen,
                                           const QString& p_strCopia) {
    // An empty name means that the work file could not be made, so there is nothing to copy or
    // delete.
    if (p_strOrigen.isEmpty()) return;
    // Without a run folder there is nowhere to keep the copy; the work file
    // goes all the same. A copy that fails keeps the previous one.
    if (p_carpeta && p_carpeta->booCreada())
        p_carpeta->booGuardarCopia(p_strOrigen, p_strCopia);
    else
        BFG_FIC::booBorrarFichero(p_strOrigen);
}

// ---------------------------------------------------------------------------
// Selection check, payment method and bank-data notice

bool ClsPresentacion::booValidarSeleccion(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo,
                                          const vb::CollectionPtr& p_colErrores) {
    // The form the selection screen's manager can call: it applies the full set of rules, since
    // false says that the data are rows.
    return booValidarSeleccion(p_colDatos, p_strTipo, p_colErrores, false);
}

bool ClsPresentacion::booValidarSeleccion(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo,
                                          const vb::CollectionPtr& p_colErrores, bool p_booPantalla) {
    if (p_booPantalla) return true;
    // The collection may already hold errors of the caller's. The check succeeds when it adds
    // none: with 2 before and 2 after it is true, with 3 after it is false.
    const qsizetype antes = p_colErrores->Count();
    const bool bien = ui::trapErrors(QStringLiteral("Validar Seleccion"), false, [&] {
        const bool internet = p_strTipo == QLatin1String("I");
        const qsizetype filas = p_colDatos->Count();
        if (internet) {
            clsGesPresentacion gestor;
            // One filing covers one year and one period, so rows that differ in either cannot go
            // together. Both cases give the same message and are tested apart. Printing has no
            // such limit.
            if (!gestor.booComprobarCampoComun(QStringLiteral("EJERCICIO"), p_colDatos))
                p_colErrores->Add(strMensaje(QStringLiteral("VAL"), 9));
            if (!gestor.booComprobarCampoComun(QStringLiteral("PER_COD"), p_colDatos))
                p_colErrores->Add(strMensaje(QStringLiteral("VAL"), 9));
            if (filas > 1) {
                QString anterior;
                for (qsizetype i = 1; i <= filas; ++i) {
                    const QString nif = texto(p_colDatos->collection(i), QStringLiteral("NIF")).trimmed();
                    if (nif == anterior) {
                        p_colErrores->Add(strMensaje(QStringLiteral("VAL"), 16));
                        break;
                    }
                    anterior = nif;
                }
            }
        }
        // The rules add their messages without returning, so the user sees several at once. An
        // empty selection is refused for printing as well.
        if (filas == 0) p_colErrores->Add(strMensaje(QStringLiteral("VAL"), 10));
        // An internet filing holds up to 100 declarations: 100 rows pass and 101 do not.
        if (internet && filas > 100) p_colErrores->Add(strMensaje(QStringLiteral("VAL"), 11));
        // The amounts are checked here from two rows up. A single internet row is checked after
        // its bank-data notice instead, when its way of payment is settled.
        if (internet && filas >= 2) {
            for (qsizetype i = 1; i <= filas; ++i) {
                const vb::CollectionPtr fila = p_colDatos->collection(i);
                const bool domiciliada =
                    cuentaDomiciliada(texto(fila, QStringLiteral("ENTIDAD")), texto(fila, QStringLiteral("SUCURSAL")),
                                      texto(fila, QStringLiteral("DC")), texto(fila, QStringLiteral("CUENTA")));
                // Stops at the first amount over the limit, because the message does not name the
                // declaration and repeating it would add nothing.
                if (!booValidarDeudaTributaria(domiciliada, p_colDatos, qint32(filas), p_colErrores, false, qint32(i)))
                    break;
            }
        }
        return true;
    });
    return bien && p_colErrores->Count() == antes;
}

bool ClsPresentacion::booValidarDeudaTributaria(bool p_booDomiciliacion, const vb::CollectionPtr& p_colDatos,
                                                qint32 p_lngNumDeclaraciones, const vb::CollectionPtr& p_colErrores,
                                                bool p_booPantalla, qint32 p_lngIndice) {
    return ui::trapErrors(QStringLiteral("booValidarDeudaTributaria"), false, [&] {
        // The limit applies to amounts paid without direct debit, so with an account the amount is
        // not even read.
        if (p_booDomiciliacion) return true;
        vb::Currency importe;
        // The amount is found in two ways: in the "DEC130" object of an open declaration, where
        // the index is ignored, or in the row at p_lngIndice, which counts from 1.
        if (p_booPantalla) {
            importe = valor(kDec, QStringLiteral("GP10_TOTAL"), p_colDatos->collection(kDec),
                            QVariant::fromValue(vb::Currency()))
                          .value<vb::Currency>();
        } else {
            importe = curImporteFila(
                p_colDatos->collection(p_lngIndice)->find(QStringLiteral("GP10_TOTAL")).value_or(QVariant()));
        }
        // A Currency counts ten-thousandths, so the limit is 99,999,999.99. That very amount
        // passes; 100,000,000.00 is refused.
        if (importe > kTope) {
            // Message 20 is for a lone declaration and 21 for one among several.
            p_colErrores->Add(strMensaje(QStringLiteral("VAL"), p_lngNumDeclaraciones == 1 ? 20 : 21));
            return false;
        }
        return true;
    });
}

bool ClsPresentacion::booModificarFormaPago(clsGesPresentacion& p_Presentacion, const vb::CollectionPtr& p_colDatos) {
    return ui::trapErrors(QStringLiteral("Modificar Forma  Pago"), false, [&] {
        const vb::Currency importe = curImporteFila(p_colDatos->find(QStringLiteral("GP10_TOTAL")).value_or(QVariant()));
        // With nothing to pay there is no way of payment to change. The user is told so, and the
        // result is still true because nothing went wrong.
        if (!(importe > vb::Currency())) {
            p_Presentacion.MostrarMensajeSinOpcionCambioFP(QStringLiteral("M_MENSAJE3"));
            return true;
        }
        F_CAMBIARFP& dialogo = *p_Presentacion.frmCambiarFP();
        // The dialog opens with direct debit chosen when the row has an entity other than zero, so
        // it starts from the present state.
        dialogo.booDomiciliacion = numero(texto(p_colDatos, QStringLiteral("ENTIDAD"))) != 0;
        dialogo.strCuenta = texto(p_colDatos, QStringLiteral("CUENTA"));
        dialogo.strEntidad = texto(p_colDatos, QStringLiteral("ENTIDAD"));
        dialogo.strDC = texto(p_colDatos, QStringLiteral("DC"));
        dialogo.strSucursal = texto(p_colDatos, QStringLiteral("SUCURSAL"));
        dialogo.strCodigoIBAN = texto(p_colDatos, QStringLiteral("CODIBAN"));
        dialogo.booCodigoIBAN = true;
        dialogo.strNif = texto(p_colDatos, QStringLiteral("NIF"));
        dialogo.lngEjercicio = vb::CLng(texto(p_colDatos, QStringLiteral("EJERCICIO")));
        dialogo.strPeriodo = texto(p_colDatos, QStringLiteral("PERIODO"));
        dialogo.lngContador = vb::CLng(texto(p_colDatos, QStringLiteral("CONTADOR")));
        // Kept in a member because the manager receives a plain pointer to it. A new one replaces,
        // and so destroys, the previous, which is why the manager is given the new address
        // straight away.
        m_banco = std::make_unique<ClsObjGrabarDatosBanco>(m_principal);
        p_Presentacion.objGrabDatosBanco(m_banco.get());
        dialogo.objGesPresentacion = &p_Presentacion;
        p_Presentacion.MostrarFormularioCambiarFP();
        // True when the user accepted. The dialog is filled afresh from the row at each call, so
        // nothing of an earlier answer is used.
        return dialogo.booAceptar;
    });
}

void ClsPresentacion::booCalcularFormaPago(qint16& p_intDomi, qint16& p_intCP, const vb::CollectionPtr& p_colDatos) {
    ui::trapErrorsVoid(QStringLiteral("Calculo Forma Pago"), [&] {
        // The counts start from zero here and not at the caller, so repeating the calculation does
        // not add to earlier results.
        p_intDomi = 0;
        p_intCP = 0;
        for (qsizetype i = 1; i <= p_colDatos->Count(); ++i) {
            const vb::CollectionPtr fila = p_colDatos->collection(i);
            // Declarations that are zero or negative have nothing to pay and fall in neither
            // count, so the two need not add up to the number of rows.
            if (!(curImporteFila(fila->find(QStringLiteral("GP10_TOTAL")).value_or(QVariant())) > vb::Currency()))
                continue;
            qint16& cuenta = texto(fila, QStringLiteral("ENT_DECLARANTE")).trimmed().isEmpty() ? p_intCP : p_intDomi;
            // The counters have 16 bits. At 32767 an overflow error is raised instead of letting
            // the count turn negative.
            if (cuenta == 32767) throw vb::Error::standard(6);
            ++cuenta;
        }
    });
}

QVariant ClsPresentacion::booAvisoInternetDatosBancarios(clsGesPresentacion& gestor, const vb::CollectionPtr& p_colDatos,
                                                         bool& p_booCancelado, bool& p_booModificado,
                                                         QWidget* p_Ventana) {
    bool fallo = false;
    ui::trapErrorsVoid(QStringLiteral("Aviso Internet-Datos Bancarios"), [&] {
        p_booCancelado = false;
        const vb::CollectionPtr dec = p_colDatos->collection(kDec);
        const vb::CollectionPtr declarante = p_colDatos->collection(kDeclarante);
        const vb::Currency importe =
            valor(kDec, QStringLiteral("GP10_TOTAL"), dec, QVariant::fromValue(vb::Currency())).value<vb::Currency>();
        // Nothing to pay, so there is no notice and no limit to check. The trap's body ends here
        // and the method answers true with p_booCancelado false.
        if (!(importe > vb::Currency())) return;
        m_banco = std::make_unique<ClsObjGrabarDatosBanco>(m_principal);
        // Given to the manager before the notice opens, since the notice stores the account
        // through this writer.
        gestor.objGrabDatosBanco(m_banco.get());
        auto de = [&](const char* p) { return valor(kDeclarante, QString::fromLatin1(p), declarante, QString()).toString(); };
        QString entidad = de("ENTIDAD"), sucursal = de("SUCURSAL"), dc = de("DC"), cuenta = de("CUENTA"),
                iban = de("CODIBAN");
        // The form belongs to the manager and may have been shown before, so its account and
        // identifying values are set again before it is shown.
        F_AVISOFORMAPAGO& aviso = *gestor.frmAvisoCartaPago();
        aviso.strEntidad = entidad;
        aviso.strSucursal = sucursal;
        aviso.strDC = dc;
        aviso.strCuenta = cuenta;
        aviso.strCodigoIBAN = iban;
        aviso.strNif = valor(kDeclarante, QStringLiteral("NIF"), declarante, QString()).toString();
        aviso.lngEjercicio = valor(kDec, QStringLiteral("EJERCICIO"), dec, qint32(0)).toInt();
        aviso.strPeriodo = valor(kDec, QStringLiteral("PERIODO"), dec, QString()).toString();
        aviso.lngContador = valor(kDec, QStringLiteral("CONTADOR"), dec, qint32(0)).toInt();
        aviso.strModelo = kModelo;
        aviso.booCodigoIBAN = true;
        // Two letters open an IBAN, so the number starts at its third character: "XX12..." gives
        // 12 or more and chooses direct debit, while a blank one or "XX00" gives 0 and does not.
        aviso.booDomiciliacion = numero(iban.mid(2)) > 0;
        aviso.objGesPresentacion = &gestor;
        gestor.MostrarFormularioAvisoCartaPago(p_Ventana);
        procesarEventos();
        // Read even when the user cancels: the stored data may have been changed in the notice
        // before that, and the list then has to be read again.
        p_booModificado = aviso.booModificado;
        p_booCancelado = !aviso.booAceptar;
        // On cancelling, the declaration in memory keeps its account. On accepting, the local
        // texts are updated as well, because the limit check below judges the account the user
        // settled on.
        if (!p_booCancelado) {
            entidad = aviso.strEntidad;
            sucursal = aviso.strSucursal;
            dc = aviso.strDC;
            cuenta = aviso.strCuenta;
            asignar(kDec, QStringLiteral("ENTIDAD"), entidad, dec);
            asignar(kDec, QStringLiteral("SUCURSAL"), sucursal, dec);
            asignar(kDec, QStringLiteral("DC"), dc, dec);
            asignar(kDec, QStringLiteral("CUENTA"), cuenta, dec);
            asignar(kDec, QStringLiteral("CODIBAN"), aviso.strCodigoIBAN, dec);
        }
        auto errores = vb::Collection::create();
        // Done after the notice because its answer decides whether the limit applies: an amount
        // over it passes with an account and is refused without one. The 1 selects the message for
        // a lone declaration, and the 0 is an index this mode does not read.
        if (!booValidarDeudaTributaria(cuentaDomiciliada(entidad, sucursal, dc, cuenta), p_colDatos, 1, errores, true, 0)) {
            ui::msgBox(errores->Count() > 0 ? errores->Item(1).toString() : QString(), ui::Icon::Information,
                       ui::Buttons::OK, kAutoridad);
            fallo = true;
        }
    });
    // A trapped error also leaves the result empty.
    if (fallo) return QVariant();
    return QVariant(true);
}

void ClsPresentacion::MostrarMensajesError(clsGesPresentacion& gestor, clsListaErrores& lista, const QString& nif,
                                           const QString& nombre, qint32 indice, bool grupoCreado) {
    ui::trapErrorsVoid(QStringLiteral("Mostrar mensajes Error"), [&] {
        // The row's number makes the group's key, "K_1" for the first, so both lists of one
        // declaration hang from the same group. A single declaration uses 1.
        const QString clave = QStringLiteral("K_") + QString::number(indice);
        if (!grupoCreado)
            gestor.objArbolErrores()->AgregarGrupo(nif + QLatin1Char(' ') + nombre, clave, QString(), true,
                                                   QStringLiteral("INFORMATIVO"));
        auto filas = vb::Collection::create();
        // When the errors cannot be turned into rows, the group stays in the tree with just the
        // NIF and name as its heading.
        if (!m_principal.booObtenerColeccion(lista, m_idioma, filas)) return;
        gestor.objArbolErrores()->AgregarColeccionErrores(clave, filas);
    });
}

bool ClsPresentacion::booDatosBancarios(const vb::CollectionPtr& p_colDatos, const QString& p_strObjeto) {
    return ui::trapErrors(QStringLiteral("Datos Bancarios"), false, [&] {
        // The entity alone decides whether there is an account. The object is named by the caller
        // because the account is the declaration's for internet and the declarant's otherwise.
        return !m_principal.objGestorObjetos->booVacio(p_strObjeto, QStringLiteral("ENTIDAD"),
                                                       p_colDatos->collection(p_strObjeto));
    });
}

void ClsPresentacion::AsignarValorAplazamientoDeuda(const vb::CollectionPtr& p_colDatos, const QString& deuda,
                                                    const QString& aplazamiento) {
    ui::trapErrorsVoid(QStringLiteral("Asignar Valor Aplazamiento Deuda"), [&] {
        const vb::CollectionPtr dec = p_colDatos->collection(kDec);
        asignar(kDec, QStringLiteral("APLAZAMIENTO"), aplazamiento, dec);
        asignar(kDec, QStringLiteral("DEUDA"), deuda, dec);
    });
}

// ---------------------------------------------------------------------------
// The data file

bool ClsPresentacion::booCrearFichero(const vb::CollectionPtr& p_colDatos, QIODevice& p_fichero,
                                      const QString& p_strTipo) {
    // The records are gathered in memory and written in one go at the end. A step that fails makes
    // the later ones pass, so a declaration whose records could not all be built adds nothing to
    // the data file.
    bool fallo = false;
    QStringList registros;
    registros.reserve(32);  // the declaration's records and its items' records
    auto paso = [&](auto&& cuerpo) {
        if (fallo) return;
        if (!ui::trapErrors(QStringLiteral("Crear Fichero"), false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
    // Where the account is taken from: the declarant unless this is an internet run, where the
    // stored account of the declaration is read again and used.
    QString objetoBanco = kDeclarante;
    paso([&] {
        if (p_strTipo == QLatin1String("I")) {
            ClsObjGrabarDatosBanco(m_principal).booBAS_MEM(p_colDatos);
            objetoBanco = kDec;
        }
    });
    // Asked after the account was loaded, since for internet it looks at the "DEC130" just filled.
    // The answer governs both the footer and the RA3 record, which therefore appear together or
    // not at all.
    const bool conBanco = !fallo && booDatosBancarios(p_colDatos, objetoBanco);
    QString iban;
    paso([&] {
        QString pie;
        if (conBanco) {
            iban = valor(objetoBanco, QStringLiteral("CODIBAN"), p_colDatos->collection(objetoBanco), QString()).toString();
            // Fetched once in a run, at the first declaration that has an account. The run's
            // language does not change, so the words hold for the rest.
            if (!m_textoPie) m_textoPie = strMensaje(QStringLiteral("IMP"), 1);
            // Made in one piece: the words, then the account's six parts between dashes.
            pie.reserve(m_textoPie->size() + 2 + iban.size() + 5);
            pie += *m_textoPie;
            pie += QLatin1String("  ");
            for (int n = 1; n <= 6; ++n) {
                if (n > 1) pie += QLatin1Char('-');
                pie += GQ130_MAIN::vistaParteIBAN(iban, n, false);
            }
        }
        // Assigned even when empty. OTROS is shared by the run, so a declaration without an
        // account would otherwise print the footer of the one before.
        asignar(kOtros, QStringLiteral("PIE_PAG"), pie, p_colDatos->collection(kOtros));
    });
    const clsProcesadorFicheros& procesador = *m_principal.objProcesadorFicheros;
    // The map of the last declaration is filled again (booCargarMAC).
    if (!m_mapa) m_mapa = vb::Collection::create();
    const vb::CollectionPtr& mapa = m_mapa;
    // Every record must come out whole: the print module must never start on a broken file.
    auto registro = [&](const char* tipo) {
        const QString r = procesador.strGenerarRegistro(QString::fromLatin1(tipo), *mapa);
        if (r.isEmpty()) throw vb::Error(5, QStringLiteral("No se ha podido generar el registro '") +
                                                QString::fromLatin1(tipo) + QStringLiteral("'."));
        return r;
    };
    paso([&] {
        // Fills the map that the record generator reads. It must come before the first record, and
        // before the IBAN parts are put into the map.
        if (!booCargarMAC(p_colDatos, mapa))
            throw vb::Error(5, QStringLiteral("No se han podido obtener los datos de la declaración para el fichero."));
        registros << registro("R01");
        const QString r02 = registro("R02");
        // R02 is optional: when it comes to three characters or fewer, the length of its own type
        // name, it is left out. The other records are required whenever they apply.
        if (r02.trimmed().length() > 3) registros << r02;
        if (conBanco) {
            // The keys come from the property counters, which are the same for the whole run. They
            // are made in a local array and moved at the end, so a failure half way leaves the
            // cache empty and not partly filled.
            if (!m_clavesIBAN) {
                std::array<QString, 6> claves;
                for (int n = 1; n <= 6; ++n)
                    claves[size_t(n - 1)] =
                        QStringLiteral("K_") + QString::number(objetos.lngContador(
                                                   kDeclarante, QStringLiteral("CODIBAN_") + QString::number(n)));
                m_clavesIBAN = std::move(claves);
            }
            for (int n = 1; n <= 6; ++n) {
                const QString& clave = (*m_clavesIBAN)[size_t(n - 1)];
                // Put in the value's place: the values after it keep theirs.
                const QString parte = GQ130_MAIN::strParteIBAN(iban, n, true);
                // The map is reused between declarations, so the key may be there already, and
                // adding it a second time would clash. The parts have to be in place before RA3 is
                // generated.
                if (mapa->Exists(clave)) mapa->Replace(clave, parte);
                else mapa->Add(parte, clave);
            }
            registros << registro("RA3");
        }
        // The order in the file is R01, R02 if it has data, RA3 if there is an account, R04, R05
        // and then the items.
        registros << registro("R04") << registro("R05");
    });
    paso([&] {
        if (!booRecuperarPartidas(kDec, p_colDatos, registros)) fallo = true;
    });
    paso([&] {
        // Reached when every record above was built, so the file receives the declaration whole or
        // not at all as far as building it is concerned.
        if (!booGuardarRegistros(registros, p_fichero)) fallo = true;
    });
    return !fallo;
}

bool ClsPresentacion::booCargarMAC(const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colMAC) {
    return ui::trapErrors(QStringLiteral("Cargar MAC"), false, [&] {
        // A failure with one object does not stop the others; the result is true when the three of
        // them went in.
        bool bien = true;
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        // The map is made anew for each declaration: the last one's entries,
        // under the same counters in the same order, take the new values in
        // their places; what the new values leave over is dropped.
        vb::Collection::Refill relleno(*p_colMAC);
        if (p_colMAC->isEmpty()) {
            // Room for every object's values at once, not grown object by object.
            qsizetype largo = 0;
            for (const QString& objeto : {kDec, kDeclarante, kOtros}) largo += objetos.ListaPropiedades(objeto).size();
            p_colMAC->reserve(largo);
        }
        // The three objects share one map and one refill, so they must keep this order: a value
        // finds its old place by being asked for in the same turn as last time.
        for (const QString& objeto : {kDec, kDeclarante, kOtros})
            if (!objetos.booObtenerMAC_FIC(p_colDatos->collection(objeto), objeto, p_colMAC, false, &relleno))
                bien = false;
        return bien;
    });
}

const std::vector<ClsPresentacion::Partida>& ClsPresentacion::Partidas(const QString& p_strObjeto) {
    // The list depends on the definition of the object and not on a declaration, so it is worked
    // out once. The reference returned holds until booRealizar empties m_partidas at the start or
    // end of a run.
    const auto hallada = m_partidas.find(p_strObjeto);
    if (hallada != m_partidas.end()) return hallada->second;
    clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
    std::vector<Partida> partidas;
    const QStringList propiedades = objetos.ListaPropiedades(p_strObjeto);
    for (qsizetype i = 0; i < propiedades.size(); ++i) {
        const QString& propiedad = propiedades.at(i);
        const qint32 partida = objetos.lngPartida(p_strObjeto, propiedad);
        // A property with no positive item number does not go into the file as an item, though it
        // may still be part of another record.
        if (partida <= 0) continue;
        const QString tipo = objetos.strTipoDato(p_strObjeto, propiedad);
        Partida::Clase clase;
        if (tipo == QLatin1String("IMPORTE")) clase = Partida::Clase::Importe;
        else if (tipo == QLatin1String("ENTERO")) clase = Partida::Clase::Entero;
        else if (tipo == QLatin1String("PORCENTAJE")) clase = Partida::Clase::Porcentaje;
        else continue;
        // A value of another memory type goes by name, to the manager's refusal.
        const QString memoria = objetos.strTipoMemoria(p_strObjeto, propiedad);
        const bool directo = clase == Partida::Clase::Entero ? ReglasLectura::esCodigo(memoria, "LNG")
                                                             : ReglasLectura::esCodigo(memoria, "CUR");
        // The place is the property's index plus 1, because collections count from 1: the first
        // property is at 1. The 0 marks a value that has to be asked for by name.
        // booRecuperarPartidas compares the key at the place before relying on it.
        partidas.push_back({propiedad, QString::number(partida), clase, directo ? i + 1 : 0});
    }
    return m_partidas.emplace(p_strObjeto, std::move(partidas)).first->second;
}

bool ClsPresentacion::booRecuperarPartidas(const QString& p_strObjeto, const vb::CollectionPtr& p_colDatos,
                                           QStringList& registros) {
    return ui::trapErrors(QStringLiteral("Recuperar partidas"), false, [&] {
        const clsProcesadorFicheros& procesador = *m_principal.objProcesadorFicheros;
        const vb::CollectionPtr instancia = p_colDatos->collection(p_strObjeto);
        // Each item's record is built from its values' texts in the order of
        // the format's fields; each format is found once for the run.
        FormatoPtr& formatoImporte = m_formatosPartida.importe;
        FormatoPtr& formatoEntero = m_formatosPartida.entero;
        FormatoPtr& formatoPorcentaje = m_formatosPartida.porcentaje;
        auto construir = [&](const QString& tipo, FormatoPtr& formato, const QStringList& valores) {
            if (!formato) formato = procesador.objFormatoRegistro(tipo);
            // An absent format and an empty record end alike, in an error that names the record
            // type. The trap shows it and the declaration is not written.
            const QString r = formato ? procesador.strCOL_FTO(*formato, valores) : QString();
            if (r.isEmpty())
                throw vb::Error(5, QStringLiteral("No se ha podido generar el registro '") + tipo + QStringLiteral("'."));
            registros << r;
        };
        static const QString kImporte = QStringLiteral("P00IM"), kEntero = QStringLiteral("P00FE"),
                             kPorcentaje = QStringLiteral("P00P2");
        // The instance's value of the item: read in place when the key at its
        // place is the property's, else asked of the manager by name.
        QVariant pedido;
        // The result may refer to the variable above, which the next call overwrites, so each
        // value must be converted before another is asked for.
        auto leer = [&](const Partida& p, auto tipo) -> const QVariant& {
            if (instancia && instancia->HasKeyAt(p.posicion, p.propiedad)) return instancia->Item(p.posicion);
            pedido = valor(p_strObjeto, p.propiedad, instancia, QVariant::fromValue(tipo));
            return pedido;
        };
        // Each kind's values go into one list of its own, filled again for
        // each item instead of made anew.
        QStringList importe{kImporte, QString(), QString(), QString()};
        // The first element is the record type and the rest follow its format: item number, then
        // the value. The places are fixed, so the code below writes by index.
        QStringList entero{kEntero, QString(), QString()};
        QStringList porcentaje{kPorcentaje, QString(), QString(), QStringLiteral("."), QString()};
        for (const Partida& p : Partidas(p_strObjeto)) {
            switch (p.clase) {
            case Partida::Clase::Importe: {
                const vb::Currency v = leer(p, vb::Currency()).value<vb::Currency>();
                // Items worth zero have no record; the data file lists just what was declared.
                if (v == vb::Currency()) continue;
                // Amounts are written as a sign and whole cents. For -12.34 the product is -1234,
                // which gives "-" and "1234". The sign is taken before the value is made positive.
                vb::Currency centimos = v * 100;
                importe[1] = p.numero;
                importe[2] = centimos < vb::Currency() ? QStringLiteral("-") : QStringLiteral("+");
                if (centimos < vb::Currency()) centimos = -centimos;
                importe[3] = vb::CStr(centimos);
                construir(kImporte, formatoImporte, importe);
                break;
            }
            case Partida::Clase::Entero: {
                const qint32 v = leer(p, qint32(0)).toInt();
                // Zero and negative whole numbers have no record, since this kind has no field for
                // a sign.
                if (v <= 0) break;
                entero[1] = p.numero;
                entero[2] = QString::number(v);
                construir(kEntero, formatoEntero, entero);
                break;
            }
            case Partida::Clase::Porcentaje: {
                const vb::Currency v = leer(p, vb::Currency()).value<vb::Currency>();
                if (v == vb::Currency()) continue;
                // The text has two decimals, so its last three characters are the separator and
                // the decimals: 12.5 becomes "12.50", cut into "12" and "50". The point between
                // them is a fixed element of the list, so the separator in the text is not carried
                // over.
                const QString t = FCC::strMEM_FIC_Currency(v, 2);
                porcentaje[1] = p.numero;
                porcentaje[2] = t.left(t.length() - 3);
                porcentaje[4] = t.right(2);
                construir(kPorcentaje, formatoPorcentaje, porcentaje);
                break;
            }
            }
        }
        return true;
    });
}

bool ClsPresentacion::booGuardarRegistros(const QStringList& registros, QIODevice& p_fichero) {
    return ui::trapErrors(QStringLiteral("Guardar Registros"), false, [&] {
        if (!p_fichero.isOpen()) return false;
        // Plain ASCII is the same bytes in the ANSI code page: the records go
        // straight into the bytes written, a character to a byte, without a
        // text made of them all first nor a look-up per character; a record
        // that is not all ASCII sends them all the general way.
        qsizetype largo = 0;
        // Two more bytes for each record's line end: records of 10 and 20 characters need 34
        // bytes. The total has to be exact, because the loop below writes through a bare pointer
        // up to that size.
        for (const QString& r : registros) largo += r.size() + 2;
        m_bloque.resize(largo);  // keeps the room of the last declaration's
        char* d = m_bloque.data();
        bool ascii = true;
        for (const QString& r : registros) {
            // Stops at the first record with another character. What was copied so far is left in
            // the buffer and not written, so no record goes out twice.
            if (!(ascii = vb::narrowAscii(r.constData(), r.size(), d))) break;
            d += r.size();
            *d++ = '\r';
            *d++ = '\n';
        }
        // A write counts as done when it took every byte; a shorter one returns false and fails
        // the declaration.
        if (ascii) return p_fichero.write(m_bloque) == largo;
        // One character of the text is one byte of the file: the records are
        // turned into bytes together.
        QString texto;
        texto.reserve(largo);
        for (const QString& r : registros) texto.append(r).append(QLatin1String("\r\n"));
        const QByteArray bloque = win::toAnsi(texto);
        // Compared with the size of the converted bytes and not with the characters counted
        // before.
        return p_fichero.write(bloque) == bloque.size();
    });
}

QString ClsPresentacion::strNombreFichero(const clsGesPresentacion& gestor, const QString& tipo, qint16 ejercicio,
                                          const QString& periodo, qint32 numDeclaraciones, const QString& modelo,
                                          QString& nif, bool& colectiva) {
    return ui::trapErrors(QStringLiteral("Nombre de Fichero (Internet/PDF)"), QString(), [&]() -> QString {
        // The last character of the period is its letter and the digits before it its number: "1T"
        // gives "T" and 1, "12M" gives "M" and 12. A lone "T" gives "T" and 0. Something other
        // than a plain digit before the last place makes the name fail.
        QString numeroPeriodo, letra;
        bool fallo = false;
        for (int i = 0; i < periodo.length(); ++i) {
            const QChar c = periodo.at(i);
            if (i == periodo.length() - 1) {
                letra = c;
            } else if (c.isDigit() && c.unicode() < 128) {
                numeroPeriodo += c;
            } else {
                fallo = true;
            }
        }
        // Up to two digits are allowed, so "123T" gives no name. It is tested on the text, before
        // the conversion to a number.
        if (numeroPeriodo.length() > 2) fallo = true;
        if (ejercicio < 0) fallo = true;
        // Trimmed in the caller's variable, so the call for the PDF name receives it already
        // trimmed.
        nif = nif.trimmed();
        if (modelo.trimmed().isEmpty()) fallo = true;
        // An empty name is the answer to data that do not fit, with no message. The same comes
        // back from a trapped error and from a kind of file that is neither of the two below.
        if (fallo) return QString();
        const qint16 numero = qint16(numeroPeriodo.isEmpty() ? 0 : numeroPeriodo.toInt());
        const QString usuario = m_principal.strCarpetaLocal();
        // The two kinds differ in the folder they are placed in and in their use of the collective
        // flag, which just the PDF name takes into account.
        if (tipo == QLatin1String("INTERNET"))
            return gestor.strNombreFicheroInternet(ejercicio, letra, numero, numDeclaraciones, nif, modelo.trimmed(),
                                                   RutasPrograma::strCarpetaPresentaciones(usuario));
        if (tipo == QLatin1String("PDF"))
            return gestor.strNombreFicheroPDF(ejercicio, letra, numero, numDeclaraciones, nif, modelo.trimmed(),
                                              RutasPrograma::strCarpetaPDF(usuario), colectiva, modelo.trimmed());
        return QString();
    });
}
