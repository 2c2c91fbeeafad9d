/*
 * Keeps a declarant as one instance in memory over two rows, the person's and the declarant's.
 * Loading reads both into the instance; saving and deleting generate a statement for each, person
 * first, and run them in one transaction so that neither row is written without the other. The
 * position of a statement in the collection tells which row it is for, and a third one appears
 * when a new declarant's person row already existed. Validation and the bank account parts work on
 * the instance without the database.
 */
#include "main/declarations/clsDeclarante.h"

#include "common/MensajesPrograma.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/errors/clsGestorErrores.h"
#include "libs/errors/clsListaErrores.h"
#include "libs/errors/clsRegError.h"
#include "libs/import/clsGestorMarImpGQ.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/validation130/clsGesVal130.h"
#include "main/declarations/LecturaRegistro.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

const QString clsDeclarante::OBJETO = QStringLiteral("DECLARANTE");

namespace {
const QString kPersona = QStringLiteral("DATOS_PERSONA");
const QString kDeclarante = QStringLiteral("DATOS_DECLARANTE");
const QString kTituloAutoridad = QStringLiteral("Korvanko Foru Aldundia");
}  // namespace

// The SQL generation works on a data set, while loading and deleting receive the bare instance;
// this puts it under the key they share.
vb::CollectionPtr clsDeclarante::Envolver(const vb::CollectionPtr& instancia) {
    auto conjunto = vb::Collection::create();
    conjunto->Add(instancia, OBJETO);
    return conjunto;
}

// Empties and refills the caller's collection in place, so references to it stay good.
bool clsDeclarante::booNuevo(const vb::CollectionPtr& p_colDatos) {
    return ui::trapErrors(QStringLiteral("NUEVO Declarante"), false, [&] {
        while (p_colDatos->Count() > 0) p_colDatos->Remove(1);
        m_principal.objGestorObjetos->booCrearObjeto(OBJETO, p_colDatos);
        return true;
    });
}

// An empty NIF gives a blank declarant and counts as success.
bool clsDeclarante::booBAS_MEM(const vb::CollectionPtr& p_colDatos, const QString& p_strNif) {
    const QString titulo = QStringLiteral("(declarante) BAS->MEM");
    const QString nif = p_strNif.trimmed().toUpper();
    // Comes before blanking, so that values read for the previous declarant are not compared when
    // the new contents are saved.
    if (m_principal.objBDEscritura) m_principal.objBDEscritura->OlvidarLecturas(p_colDatos);
    if (!booNuevo(p_colDatos)) return false;
    if (nif.isEmpty()) return true;
    return ui::trapErrors(titulo, false, [&] {
        const vb::CollectionPtr datos = Envolver(p_colDatos);
        // Both reads take their key from the instance, so the NIF is set after booNuevo has
        // emptied it and before the first read.
        m_principal.objGestorObjetos->AsignarValor(OBJETO, QStringLiteral("NIF"), nif, p_colDatos);
        // What each row was read as stays with the instance for its save.
        return LecturaRegistro::booLeer(m_principal, kPersona, datos, p_colDatos) &&
               LecturaRegistro::booLeer(m_principal, kDeclarante, datos, p_colDatos);
    });
}

// `sentencias` must come in empty, since exactly two are expected at the end. Item 1 is the
// person's and item 2 the declarant's, an order the saving code relies on. `bien` stands last in
// the condition so that the second statement is generated even if the first failed.
bool clsDeclarante::booGenerar(bool alta, const vb::CollectionPtr& datos, const vb::CollectionPtr& sentencias) {
    clsGestorConexSQL& conex = *m_principal.objGestorConexSQL;
    clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
    bool bien = true;
    for (const QString& conexion : {kPersona, kDeclarante})
        bien = (alta ? conex.booGenerarINSERT(conexion, datos, objetos, sentencias)
                     : conex.booGenerarUPDATE(conexion, datos, objetos, sentencias)) &&
               bien;
    return bien && sentencias->Count() == 2;
}

// `indice` counts from 1, as the collection does.
bool clsDeclarante::booEjecutar(const vb::CollectionPtr& sentencias, int indice, bool mensaje, bool siDuplicado) {
    return m_principal.objBDEscritura->booEjecutarSQL(clsGestorConexSQL::Sentencia(sentencias->Item(indice)), mensaje,
                                                      siDuplicado);
}

bool clsDeclarante::booMEM_BAS(const vb::CollectionPtr& p_colDatos, bool p_booAlta, const QString& p_strIdioma,
                               bool& p_booImportacion, const vb::CollectionPtr& p_colLeido) {
    Q_UNUSED(p_booImportacion);
    bool cambiado = false;
    const bool grabado = ui::trapErrors(QStringLiteral("(Declarante) MEM->BAS"), false, [&] {
        // The statements would cut a text longer than its field: such a value
        // is refused here, with the validation's words, whoever saves.
        if (!booLongitudesAdmitidas(p_colDatos, p_strIdioma)) return false;
        auto sentencias = vb::Collection::create();
        if (!booGenerar(p_booAlta, p_colDatos, sentencias)) return false;
        const vb::CollectionPtr instancia = p_colDatos->collection(OBJETO);
        // A window that saves a new instance built over the one it read passes the latter here;
        // without it the instance being saved is compared with its own read.
        const vb::CollectionPtr leido = p_colLeido ? p_colLeido : instancia;
        // Each UPDATE finds its row only while it holds what was read.
        bool condicionadas[2] = {false, false};
        if (!p_booAlta)
            for (int i = 0; i < 2; ++i) {
                SentenciaSQL sentencia = clsGestorConexSQL::Sentencia(sentencias->Item(i + 1));
                // Stays false for a row with nothing kept: its UPDATE runs as generated and
                // finding no row is not taken as a change. Unlike the declaration's save, no
                // property is left out of the comparison.
                condicionadas[i] = LecturaRegistro::booCondicionar(m_principal, i == 0 ? kPersona : kDeclarante,
                                                                   sentencia, leido);
                // The conditioned statement replaces the generated one, as it is executed and
                // later recorded from the collection.
                sentencias->Replace(i + 1, QVariant::fromValue(sentencia));
            }
        // If the person's UPDATE finds its row and the declarant's does not, the false result
        // undoes the first as well. Within a transaction of the caller, that caller has to roll
        // back.
        const bool escrito = LecturaRegistro::booEnTransaccion(m_principal, [&] {
            if (p_booAlta) return booGrabarAlta(p_colDatos, sentencias, p_strIdioma);
            // A row that no longer holds what was read is found by neither
            // statement: the transaction then goes back whole, so that a save
            // refused writes nothing.
            for (int i = 0; i < 2; ++i) {
                if (!booEjecutar(sentencias, i + 1, true, true)) return false;
                // Read straight after its own UPDATE, before the next one changes the count.
                if (condicionadas[i] && m_principal.objBDEscritura->lngRegistrosAfectados() == 0) {
                    cambiado = true;
                    return false;
                }
            }
            return true;
        });
        if (!escrito) return false;
        // What the rows hold now, as the statements that wrote them last left
        // them: the person's by its UPDATE when a new declarant found it.
        const bool persona3 = sentencias->Count() == 3;
        // With three statements the person's INSERT failed and the UPDATE in third place wrote the
        // row. It is recorded as an UPDATE even for a new declarant, because its values come in
        // another order.
        LecturaRegistro::RecordarEscrito(m_principal, kPersona,
                                         clsGestorConexSQL::Sentencia(sentencias->Item(persona3 ? 3 : 1)),
                                         p_booAlta && !persona3, instancia);
        LecturaRegistro::RecordarEscrito(m_principal, kDeclarante, clsGestorConexSQL::Sentencia(sentencias->Item(2)),
                                         p_booAlta, instancia);
        return true;
    });
    // Said once the save's transaction has ended, so that no other
    // workstation waits on the box.
    if (cambiado) {
        // The NIF is taken from the data set being saved, so the box names the declarant the user
        // was working on.
        QVariant nif{QString()};
        m_principal.objGestorObjetos->RecuperarValor(OBJETO, QStringLiteral("NIF"), nif, p_colDatos->collection(OBJETO));
        ui::msgBox(MensajesPrograma::texto(p_strIdioma, MensajesPrograma::Id::DeclaranteCambiadoEnOtroPuesto,
                                           {nif.toString().trimmed()}),
                   ui::Icon::Exclamation, ui::Buttons::OK, kTituloAutoridad);
    }
    return grabado;
}

// A new declarant whose person row may exist already (earlier data): then the
// declarant row is inserted and the person row takes the entered data. A
// declarant row that exists too is the one message of the class.
bool clsDeclarante::booGrabarAlta(const vb::CollectionPtr& datos, const vb::CollectionPtr& sentencias,
                                  const QString& idioma) {
    // The person's INSERT goes first. If it succeeds, the declarant's INSERT decides the result;
    // if it fails for a duplicate key, the declarant's is tried and the person's row is then
    // updated; if it fails for another reason, nothing else is tried.
    clsInterfazAlmacDAO36& bd = *m_principal.objBDEscritura;
    if (booEjecutar(sentencias, 1, true, false)) return booEjecutar(sentencias, 2, true, true);
    // Tells about the last statement run, so it is asked before the next INSERT.
    if (!bd.booClaveDuplicada()) return false;
    if (booEjecutar(sentencias, 2, true, false)) {
        // Generated only when needed and added as the third statement, the count by which
        // booMEM_BAS knows that the person's row was updated. It carries no condition, since it is
        // run as generated.
        if (!m_principal.objGestorConexSQL->booGenerarUPDATE(kPersona, datos, *m_principal.objGestorObjetos,
                                                             sentencias))
            return false;
        return sentencias->Count() == 3 && booEjecutar(sentencias, 3, true, true);
    }
    // Said once the save's transaction has ended.
    if (bd.booClaveDuplicada())
        ui::msgBox(m_principal.strObtenerMensaje(QStringLiteral("CLS"), 3, idioma), ui::Icon::Information,
                   ui::Buttons::OK, kTituloAutoridad);
    return false;
}

bool clsDeclarante::booLongitudesAdmitidas(const vb::CollectionPtr& datos, const QString& idioma) {
    const std::shared_ptr<clsListaErrores> lista = m_principal.objGestorErrores->objCrearListaErrores();
    if (!lista) return false;
    if (m_principal.objGesVal130->booLongitudesDeclarante(datos->collection(OBJETO), *lista)) return true;
    // Receives the property of the error, which is dropped: this check runs inside a save, which
    // has no way to hand it back for the focus.
    QString propiedad;
    m_principal.MostrarError(*lista, idioma, kTituloAutoridad, propiedad);
    return false;
}

// Both DELETE statements must be generated before the transaction is opened, so a failure there
// leaves the database untouched.
bool clsDeclarante::booEliminar(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma) {
    Q_UNUSED(p_strIdioma);
    return ui::trapErrors(QStringLiteral("(Declarante) ELIMINAR"), false, [&] {
        const vb::CollectionPtr datos = Envolver(p_colDatos);
        auto sentencias = vb::Collection::create();
        bool bien = true;
        for (const QString& conexion : {kPersona, kDeclarante})
            bien = m_principal.objGestorConexSQL->booGenerarDELETE(conexion, datos, *m_principal.objGestorObjetos,
                                                                   sentencias) &&
                   bien;
        if (!bien || sentencias->Count() != 2) return false;
        return LecturaRegistro::booEnTransaccion(m_principal, [&] {
            // The second statement is not tried if the first fails, and a false result from either
            // takes the transaction back.
            if (!booEjecutar(sentencias, 1, true, false) || !booEjecutar(sentencias, 2, true, true)) return false;
            QVariant nif{QString()};
            m_principal.objGestorObjetos->RecuperarValor(OBJETO, QStringLiteral("NIF"), nif, p_colDatos);
            // Works on the same database object as the transaction, so the mark is removed
            // together with the rows. The NIF is still in the instance, as deleting the rows does
            // not empty it.
            clsGestorMarImpGQ().booDesMarcar(nif.toString(), *m_principal.objBDEscritura->Dtb());
            m_principal.objBDEscritura->OlvidarLecturas(p_colDatos);
            return true;
        });
    });
}

// `p_strProp` is handed over only when there is an error to show. The data set is expected here,
// not the bare instance that Calcular takes.
bool clsDeclarante::booValidar(const vb::CollectionPtr& p_colDatos, QString& p_strProp, const QString& p_strIdioma,
                               qint16 p_intAppRevision) {
    return ui::trapErrors(QStringLiteral("(Declarante) VALIDAR"), false, [&] {
        const std::shared_ptr<clsListaErrores> lista = m_principal.objGestorErrores->objCrearListaErrores();
        if (!lista) return false;
        if (m_principal.objGesVal130->booValidarDeclarante(p_colDatos->collection(OBJETO), *lista, p_intAppRevision)) return true;
        // The first error, in the language, in a warning box; its property goes back for the focus.
        m_principal.MostrarError(*lista, p_strIdioma, kTituloAutoridad, p_strProp);
        return false;
    });
}

// Splits an IBAN of exactly 24 characters; with any other length, spaces included, the four parts
// keep what they held.
void clsDeclarante::Calcular(const vb::CollectionPtr& p_colDatos) {
    ui::trapErrorsVoid(QStringLiteral("Calcular"), [&] {
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        QVariant valor{QString()};
        objetos.RecuperarValor(OBJETO, QStringLiteral("CODIBAN"), valor, p_colDatos);
        const QString iban = valor.toString();
        if (iban.length() != 24) return;
        // The first four characters are skipped. ES00 1111 2222 33 4444444444, written without
        // spaces, gives 1111 as ENTIDAD, 2222 as SUCURSAL, 33 as DC and the last ten as CUENTA.
        objetos.AsignarValor(OBJETO, QStringLiteral("ENTIDAD"), iban.mid(4, 4), p_colDatos);
        objetos.AsignarValor(OBJETO, QStringLiteral("SUCURSAL"), iban.mid(8, 4), p_colDatos);
        objetos.AsignarValor(OBJETO, QStringLiteral("DC"), iban.mid(12, 2), p_colDatos);
        objetos.AsignarValor(OBJETO, QStringLiteral("CUENTA"), iban.mid(14, 10), p_colDatos);
    });
}
