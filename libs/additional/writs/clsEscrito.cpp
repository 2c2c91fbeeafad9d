/*
 * Carries a writ from the opening of its session to the storing of its row. Mostrar opens the
 * session, works out a provisional number, completes the persons' data and runs the main window
 * through the factory. While that window is open, its screens create or read the writ object,
 * validate it and store it part by part. These operations share m_globales, so they need the open
 * session, and they share m_lngSecuencia and m_booPropio, which decide whether a stored writ may
 * be read and whether storing must first take a new number.
 */
#include "libs/additional/writs/clsEscrito.h"

#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/core/clsValidaciones.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {

// Another workstation may take each number first; so many tries are plenty.
constexpr int kIntentosNumero = 20;

}  // namespace

clsEscrito::clsEscrito(Definicion p_Definicion)
    : m_def(std::move(p_Definicion)),
      m_objPeriodo(std::make_unique<clsGestorPeriodos>()),
      m_colContribuyente(vb::Collection::create()),
      m_colRepresentante(vb::Collection::create()) {}

// Mostrar ends the session itself on its normal path; this call covers a show cut short by an
// exception or by a session that did not start. After a normal show it is the second call on the
// same globals, so FinalizarSesion has to tolerate being repeated.
clsEscrito::~clsEscrito() { PRINCIPAL::FinalizarSesion(m_globales); }

// A positive number marks the writ as this show's own, so booBAS_MEM will read it and booMEM_BAS
// will keep its number; zero or less withdraws the mark. It has to be set while the window is
// running, because Mostrar resets both fields through CalcularSecuencia.
void clsEscrito::lngSecuencia(qint32 p) {
    m_lngSecuencia = p;
    m_booPropio = p > 0;
}

// --- person values ---

void clsEscrito::AsignarCampo(bool p_booRepre, const char* p_strClave, const QString& p_strValor,
                              const char* p_strTitulo) {
    ui::trapErrorsVoid(QString::fromUtf8(p_strTitulo), [&] {
        // The inner trap confines a failed Add, so the person is still marked as given below and
        // Mostrar still completes the data that did get in.
        ui::trapErrorsVoid(QStringLiteral("AsignarCampo"), [&] {
            (p_booRepre ? m_colRepresentante : m_colContribuyente)->Add(p_strValor, QString::fromLatin1(p_strClave));
        });
        (p_booRepre ? m_booRepresentanteDado : m_booContribuyenteDado) = true;
    });
}

void clsEscrito::AsignarNIF(const QString& v, bool r) { AsignarCampo(r, "NIF", v, "Asignar Nif"); }
void clsEscrito::AsignarNombre(const QString& v, bool r) { AsignarCampo(r, "NOM", v, "Asignar Nombre"); }
void clsEscrito::AsignarDomicilio(const QString& v, bool r) { AsignarCampo(r, "VIA", v, "Asignar domicilio"); }
// Stores a person's NUM value. The overload that takes a collection does something else: it writes
// the writ's own number into the object.
void clsEscrito::AsignarNumero(const QString& v, bool r) { AsignarCampo(r, "NUM", v, "Asignar número"); }
void clsEscrito::AsignarPiso(const QString& v, bool r) { AsignarCampo(r, "PISO", v, "Asignar Piso"); }
void clsEscrito::AsignarEscalera(const QString& v, bool r) { AsignarCampo(r, "ESC", v, "Asignar Escalera"); }
void clsEscrito::AsignarPuerta(const QString& v, bool r) { AsignarCampo(r, "PTA", v, "Asignar Puerta"); }
void clsEscrito::AsignarCPO(const QString& v, bool r) { AsignarCampo(r, "CPO", v, "Asignar CPO"); }
void clsEscrito::AsignarMunicipio(const QString& v, bool r) { AsignarCampo(r, "MUN", v, "Asignar municipio"); }
void clsEscrito::AsignarProvincia(const QString& v, bool r) { AsignarCampo(r, "PRO", v, "Asignar provincia"); }
void clsEscrito::AsignarTelefono(const QString& v, bool r) { AsignarCampo(r, "TEL", v, "Asignar Teléfono"); }
void clsEscrito::AsignarEmail(const QString& v, bool r) { AsignarCampo(r, "EMAIL", v, "Asignar email"); }

// --- the show ---

void clsEscrito::Mostrar(const QString& p_strIdioma, const QString& p_strModelo, bool p_booPruebas) {
    ui::trapErrorsVoid(m_def.strTituloMostrar, [&] {
        // When the session does not start, no window is shown and the method leaves without the
        // closing call at its end.
        if (!PRINCIPAL::booInicializarSesion(m_globales, p_booPruebas, m_def.strTipo, p_strIdioma, *this)) return;
        CalcularSecuencia();
        if (m_booContribuyenteDado) PRINCIPAL::CompletarDatosPersona(m_colContribuyente);
        if (m_booRepresentanteDado) PRINCIPAL::CompletarDatosPersona(m_colRepresentante);
        // The window has its own trap, so an error inside it still lets the session be ended
        // below. Without a factory the session is simply opened and closed.
        if (m_fabrica)
            ui::trapErrorsVoid(m_def.strTituloMostrar, [&] {
                // The window receives only the first letter of the language, while the session was
                // given the whole text.
                m_fabrica(*this, m_colContribuyente, m_colRepresentante, p_strIdioma.left(1), p_strModelo);
            });
        PRINCIPAL::FinalizarSesion(m_globales);
    });
}

// Returns the highest stored number plus 1, so 41 gives 42. On an empty table MAX yields one row
// holding NULL, whose text is empty and counts as 0, which gives 1. A result of 0 means the query
// failed, and booInsertarEscrito refuses to store with it.
qint32 clsEscrito::lngSiguienteNumero() {
    auto filas = vb::Collection::create();
    if (!m_globales.objBDEscritura->booRecuperarDatosSQL(
            QStringLiteral("SELECT MAX(SECUENCIA) FROM ") + m_def.strTabla, filas) ||
        filas->Count() == 0)
        return 0;
    return vb::CLng(vb::Val(filas->collection(1)->Item(1).toString())) + 1;
}

// Both fields are cleared before the query, so a failure leaves number 0 and no claim to a stored
// writ. The number found here is provisional: booInsertarEscrito takes it afresh when the row is
// inserted.
void clsEscrito::CalcularSecuencia() {
    ui::trapErrorsVoid(QStringLiteral("Calcular secuencia"), [&] {
        m_lngSecuencia = 0;
        m_booPropio = false;
        m_lngSecuencia = lngSiguienteNumero();
    });
}

// --- data operations ---

bool clsEscrito::booNuevo(const vb::CollectionPtr& p_colDatos) {
    // Whatever the collection held is discarded first. Removing item 1 repeatedly works because
    // the remaining items move down by one.
    return ui::trapErrors(m_def.strTituloNuevo, false, [&] {
        while (p_colDatos->Count() > 0) p_colDatos->Remove(1);
        m_globales.objGestorObjetos->booCrearObjeto(m_def.strObjeto, p_colDatos);
        return true;
    });
}

// The writ object must already be in the collection under strObjeto, so callers add it before
// calling this.
void clsEscrito::AsignarNumero(const vb::CollectionPtr& p_colDatos) {
    m_globales.objGestorObjetos->AsignarValor(m_def.strObjeto, strPropiedad("SECUENCIA"), m_lngSecuencia,
                                              p_colDatos->collection(m_def.strObjeto));
}

// Builds a new numbered object, then fills it connection by connection. The object is added before
// any check, so a caller that gets false for a writ not yet stored still has an empty instance to
// show.
bool clsEscrito::booBAS_MEM(const vb::CollectionPtr& p_colDatos) {
    return ui::trapErrors(m_def.strTituloBAS_MEM, false, [&] {
        auto objeto = vb::Collection::create();
        booNuevo(objeto);
        p_colDatos->Add(objeto, m_def.strObjeto);
        AsignarNumero(p_colDatos);
        // A number this show has not stored nor been given may be another
        // workstation's writ.
        if (!m_booPropio) return false;
        const qsizetype n = m_def.colConexiones.size();
        for (qsizetype i = 0; i < n; ++i) {
            // The last two connections read the persons and need a NIF loaded by an earlier one.
            // With five connections, i = 3 is the taxpayer and i = 4 the representative. A blank
            // NIF ends the reading as a success, so a blank taxpayer also skips the
            // representative. The list needs at least two entries for this to hold.
            if (i >= n - 2) {
                const QString prefijo = i == n - 2 ? m_def.strPrefijoPersona : m_def.strPrefijoRepresentante;
                if (strTexto(objeto, prefijo + QStringLiteral("NIF")).trimmed().isEmpty()) return true;
            }
            if (!PRINCIPAL::booRecuperarDatosConexion(m_globales, m_def.colConexiones[i], p_colDatos)) return false;
        }
        return true;
    });
}

// Generates the INSERT or UPDATE of one connection and runs the first statement only. A false
// result has two meanings that callers must tell apart: with p_booDuplicada set, the key already
// existed and they may retry or update; without it, the failure is final.
bool clsEscrito::booEjecutar(const vb::CollectionPtr& p_colDatos, const QString& p_strConexion, bool p_booAlta,
                             bool& p_booDuplicada) {
    p_booDuplicada = false;
    auto sentencias = vb::Collection::create();
    clsgestorObjetos& objetos = *m_globales.objGestorObjetos;
    const bool generadas =
        p_booAlta ? m_globales.objGestorConexSQL->booGenerarINSERT(p_strConexion, p_colDatos, objetos, sentencias)
                  : m_globales.objGestorConexSQL->booGenerarUPDATE(p_strConexion, p_colDatos, objetos, sentencias);
    if (!generadas || sentencias->Count() == 0) return false;
    if (m_globales.objBDEscritura->booEjecutarSQL(clsGestorConexSQL::Sentencia(sentencias->Item(1)), true, false))
        return true;
    // Asked straight after the failed statement, before another one runs on the same database.
    p_booDuplicada = m_globales.objBDEscritura->booClaveDuplicada();
    return false;
}

// A new writ's first row: the number and the insert in one transaction, the
// number taken again when another workstation stored it first.
bool clsEscrito::booInsertarEscrito(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma,
                                    const QString& p_strConexion) {
    const auto db = m_globales.objBDEscritura->Dtb();
    // Inside a caller's transaction (the persons window's) the caller commits.
    const bool propia = !db->inTransaction();
    // Suppose the highest number is 41 and another workstation stores 42 first: the insert of 42
    // is refused as a duplicate, and the next pass reads 42 and tries 43. Any other failure ends
    // the loop at once.
    for (int intento = 0; intento < kIntentosNumero; ++intento) {
        if (propia) db->BeginTrans();
        bool duplicada = false;
        bool hecho = false;
        try {
            m_lngSecuencia = lngSiguienteNumero();
            AsignarNumero(p_colDatos);
            // A number of 0 skips the insert and leaves duplicada false, so the method gives up
            // instead of repeating a query that failed.
            hecho = m_lngSecuencia > 0 && booEjecutar(p_colDatos, p_strConexion, true, duplicada);
            if (propia && hecho) db->CommitTrans();
            else if (propia) db->Rollback();
        } catch (...) {
            // The exception may come from the commit or the rollback itself, when the transaction
            // may already be closed, hence the check. It is thrown on so that the trap in
            // booMEM_BAS reports it.
            if (propia && db->inTransaction()) db->Rollback();
            throw;
        }
        if (hecho) {
            // From here on the number is settled: later parts reuse it, and booBAS_MEM may read
            // the row.
            m_booPropio = true;
            return true;
        }
        if (!duplicada) return false;
    }
    AvisarNumeroRepetido(p_strIdioma);
    return false;
}

// Inside a caller's transaction (the persons window's) the box waits for its end.
void clsEscrito::AvisarNumeroRepetido(const QString& p_strIdioma) {
    ui::msgBox(m_globales.objGestorMensajes->strMensaje(QStringLiteral("CLS"), 1, p_strIdioma), ui::Icon::Information,
               ui::Buttons::OK, QStringLiteral("VOV"));
}

bool clsEscrito::booMEM_BAS(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma,
                            const QString& p_strConexion, bool p_booAlta, bool p_booPersona) {
    return ui::trapErrors(m_def.strTituloMEM_BAS, false, [&] {
        // Only the first part of a new writ takes a number. Persons and the later parts go on
        // below with the number the writ already has.
        if (p_booAlta && !p_booPersona && !m_booPropio) return booInsertarEscrito(p_colDatos, p_strIdioma, p_strConexion);
        AsignarNumero(p_colDatos);
        bool duplicada = false;
        if (!booEjecutar(p_colDatos, p_strConexion, p_booAlta, duplicada)) {
            if (!duplicada) return false;
            // For the writ's own row a duplicate key means that the number belongs to a stored
            // row, so the user is told and nothing is overwritten. Only a person's row may turn
            // into an update.
            if (!p_booPersona) {
                AvisarNumeroRepetido(p_strIdioma);
                return false;
            }
            // Another writ (or workstation) stored the person meanwhile: the
            // typed data update the row instead of being lost.
            if (!booEjecutar(p_colDatos, p_strConexion, false, duplicada)) return false;
        }
        // Cleared only after a person has been stored, by insert or by update; storing other parts
        // leaves it alone.
        if (p_booPersona) m_booPrimeraVez = false;
        return true;
    });
}

// --- validation ---

bool clsEscrito::booValidar(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma, QString& p_strCampo,
                            const QString& p_strForm) {
    // Runs the rules in a fixed order, with fallo holding back the later ones so that the user
    // gets a single message. Which rules apply depends on the kind of writ and on the screen; an
    // empty p_strForm stands for the whole writ. An exception makes the result false, the same as
    // a finding.
    return ui::trapErrors(m_def.strTituloValidar, false, [&] {
        const bool recurso = m_def.strTipo == QLatin1String("REP");
        const QString titulo =
            m_globales.objGestorMensajes->strMensaje(QStringLiteral("CLS"), m_def.lngTituloValidacion, p_strIdioma);
        clsValidaciones reglas(*m_globales.objGestorObjetos);
        auto errores = vb::Collection::create();
        const QString& objeto = m_def.strObjeto;
        const bool personas = p_strForm == m_def.strPantallaPersonas;
        bool fallo = false;
        // Shows the first finding; `campo` focuses the field the step names,
        // or, when empty, the one the finding names.
        auto fallar = [&](const QString& campo) {
            QString mostrado;
            bool respuesta = false;
            PRINCIPAL::MostrarError(m_globales, errores, objeto, p_strIdioma, titulo, mostrado, false, respuesta);
            p_strCampo = campo.isEmpty() ? mostrado : campo;
            fallo = true;
        };
        QString prop;
        if (!m_booSinEjercicioyPeriodo) {
            // The year is tested before the period, and a missing year ends the loop, so the
            // period is not reported as well.
            for (const char* p : {"EJERCICIO", "PERIODO"}) {
                if (fallo) break;
                if (!reglas.booCampoObligatorio(objeto, strPropiedad(p), p_colDatos, errores)) fallar(strPropiedad(p));
            }
        }
        const QString nif = m_def.strPrefijoPersona + QStringLiteral("NIF");
        if (personas && !fallo && !reglas.booCampoObligatorio(objeto, nif, p_colDatos, errores)) fallar(nif);
        // The NIF rule runs twice, here with true and after the mandatory fields with false.
        // Moving either call changes which finding the user sees first.
        if (personas && !fallo && !reglas.booNIF_Correcto(objeto, prop, p_colDatos, errores, true)) fallar(QString());
        // Always run; what it finds counts only when nothing failed before.
        const bool obligatorios = reglas.booCamposObligatorios(objeto, prop, p_strForm, p_colDatos, errores);
        if (!obligatorios && !fallo) fallar(QString());
        if (personas && !fallo && !reglas.booNIF_Correcto(objeto, prop, p_colDatos, errores, false)) fallar(QString());
        if (personas && !fallo && !reglas.booDatosRepresentanteCorrectos(objeto, prop, p_colDatos, errores))
            fallar(QString());
        if (recurso && !fallo && !reglas.booDatosBancarios_Correctos(objeto, prop, p_colDatos, errores))
            fallar(QString());
        if (recurso && !fallo && (p_strForm == QLatin1String("F_IDENTIFICACION") || p_strForm.isEmpty()) &&
            !reglas.booActoRecurrido(prop, p_colDatos, errores)) {
            // MostrarError names a field for this finding too, but the caller's value is put back.
            // A dialog that passed in an empty name therefore moves no focus.
            const QString antes = p_strCampo;
            fallar(QString());
            p_strCampo = antes;
        }
        if (p_strForm.isEmpty() && !fallo && !reglas.booAlegDocRellenas(objeto, prop, p_colDatos, errores)) {
            QString campo;
            bool si = false;
            // This finding is a question, not a refusal: the answer comes back in si, and a yes
            // lets the writ count as valid. It is asked only for the whole writ and only when
            // nothing else failed.
            PRINCIPAL::MostrarError(m_globales, errores, objeto, p_strIdioma, titulo, campo, true, si);
            fallo = !si;
        }
        return !fallo;
    });
}

// --- derived values ---

QString clsEscrito::strTexto(const vb::CollectionPtr& p_colObjeto, const QString& p_strPropiedad) {
    QVariant v = QString();
    m_globales.objGestorObjetos->RecuperarValor(m_def.strObjeto, p_strPropiedad, v, p_colObjeto);
    return v.toString();
}

void clsEscrito::AsignarTexto(const vb::CollectionPtr& p_colObjeto, const QString& p_strPropiedad,
                              const QString& p_strValor) {
    m_globales.objGestorObjetos->AsignarValor(m_def.strObjeto, p_strPropiedad, p_strValor, p_colObjeto);
}

// Turns stored codes into texts for printing. The period's text goes into its own property,
// PER_DES, but CONC_IMP is overwritten in place. Running this twice on the same object would look
// up a description as if it were a code, and storing the object afterwards would write the text
// over the code.
void clsEscrito::ValoresComunes(const vb::CollectionPtr& o, const QString& p_strIdioma, bool p_booSustituirOrgano) {
    AsignarTexto(o, strPropiedad("PER_DES"),
                 PRINCIPAL::strDescripcionPeriodo(m_globales, strTexto(o, strPropiedad("PERIODO")), p_strIdioma));
    if (p_booSustituirOrgano) AsignarTexto(o, strPropiedad("ORGANO"), m_objPeriodo->strDescripcionOrgano(p_strIdioma));
    AsignarTexto(o, strPropiedad("CONC_IMP"),
                 m_objPeriodo->strDescripcionConcepto(strTexto(o, strPropiedad("CONC_IMP")), p_strIdioma));
}

// The base version also replaces ORGANO with its description; an override can call ValoresComunes
// with false to keep the value in the object.
void clsEscrito::ObtenerValoresCalculados(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma) {
    ui::trapErrorsVoid(m_def.strTituloCalculados,
                       [&] { ValoresComunes(p_colDatos->collection(m_def.strObjeto), p_strIdioma, true); });
}
