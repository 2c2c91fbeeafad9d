/*
 * Moves a declaration between its collection and its database row, and works out its derived
 * boxes. Loading blanks the instance, puts the key in it and reads the row; saving turns the
 * instance into one INSERT or UPDATE, runs it and records what was written for the next save.
 * Calcular goes through the groups and then the total, with its steps trapped separately so that
 * one failing does not stop the rest. Amounts are read and written in place when the loaded
 * definition gives their position, and through the object manager otherwise; ComprobarLugares has
 * to run before the first of them.
 */
#include "main/declarations/clsDeclaracion.h"

#include "common/FCC.h"
#include "common/MensajesPrograma.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/errors/clsGestorErrores.h"
#include "libs/errors/clsListaErrores.h"
#include "libs/objects/ReglasLectura.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/validation130/clsGesVal130.h"
#include "main/declarations/LecturaRegistro.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

#include <array>
#include <limits>

const QString clsDeclaracion::OBJETO = QStringLiteral("DEC130");

namespace {
const QString kConexion = QStringLiteral("DATOS_DEC130");
const QString kTituloAutoridad = QStringLiteral("Korvanko Foru Aldundia");
}  // namespace

// The keys are the object names, the same ones booMEM_BAS uses to take the instances back out of a
// data set.
vb::CollectionPtr clsDeclaracion::Conjunto(const vb::CollectionPtr& declaracion, const vb::CollectionPtr& declarante) {
    auto conjunto = vb::Collection::create();
    conjunto->Add(declaracion, OBJETO);
    conjunto->Add(declarante, QStringLiteral("DECLARANTE"));
    return conjunto;
}

// Refills the caller's own collection instead of handing back another one, so whoever holds it
// sees the blank declaration.
bool clsDeclaracion::booNueva(const vb::CollectionPtr& p_colDatos) {
    return ui::trapErrors(QStringLiteral("Declaración NUEVA"), false, [&] {
        while (p_colDatos->Count() > 0) p_colDatos->Remove(1);
        m_principal.objGestorObjetos->booCrearObjeto(OBJETO, p_colDatos);
        return true;
    });
}

// An empty period or a year of 0 asks for a blank declaration and succeeds without touching the
// database. Otherwise the result is that of the read, and a failed one leaves the instance with
// its key set.
bool clsDeclaracion::booBAS_MEM(const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colDeclarante,
                                qint32 p_lngEjercicio, const QString& p_strPeriodo, qint32 p_lngContador) {
    const QString periodo = p_strPeriodo.trimmed().toUpper();
    // Done before blanking: values kept from an earlier load would otherwise become the condition
    // of a save of different contents. Without a storage interface there is nothing to forget, and
    // a blank declaration can still be made.
    if (m_principal.objBDEscritura) m_principal.objBDEscritura->OlvidarLecturas(p_colDatos);
    if (!booNueva(p_colDatos)) return false;
    if (periodo.isEmpty() || p_lngEjercicio == 0) return true;
    return ui::trapErrors(QStringLiteral("(cabecera declaración) BAS->MEM"), false, [&] {
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        // The key goes in after booNueva, which empties the collection, and before the read, which
        // takes the key from the instance.
        objetos.AsignarValor(OBJETO, QStringLiteral("EJERCICIO"), p_lngEjercicio, p_colDatos);
        objetos.AsignarValor(OBJETO, QStringLiteral("PERIODO"), periodo, p_colDatos);
        objetos.AsignarValor(OBJETO, QStringLiteral("CONTADOR"), p_lngContador, p_colDatos);
        // What the row was read as stays with the instance for its save.
        return LecturaRegistro::booLeer(m_principal, kConexion, Conjunto(p_colDatos, p_colDeclarante), p_colDatos);
    });
}

// One more than the largest counter of the whole table; 1 for an empty one.
bool clsDeclaracion::booSiguienteContador(qint32& contador) {
    auto filas = vb::Collection::create();
    if (!m_principal.objBDEscritura->booRecuperarDatosSQL(QStringLiteral("SELECT MAX(CONTADOR) FROM [DECLARACION 130]"),
                                                          filas, false))
        return false;
    // Stays invalid when no row or no column comes back, which then counts like Null.
    QVariant mayor;
    if (filas->Count() > 0) {
        const vb::CollectionPtr fila = filas->collection(1);
        if (fila && fila->Count() > 0) mayor = fila->Item(1);
    }
    // MAX over an empty table gives one row holding Null, so Null and blank text both count as 0
    // and the first counter is 1. A largest counter of 41 gives 42.
    const QString texto = mayor.isValid() && !vb::IsNull(mayor) ? mayor.toString().trimmed() : QString();
    contador = (texto.isEmpty() ? 0 : vb::CLng(mayor)) + 1;
    return true;
}

// Expects exactly one statement in the collection and refuses any other count before running
// anything. The box about a duplicate key is shown when `avisarDuplicado` asks for it, in the
// language handed in.
bool clsDeclaracion::booEjecutarUna(const vb::CollectionPtr& sentencias, bool avisarDuplicado, const QString& idioma) {
    if (sentencias->Count() != 1) return false;
    clsInterfazAlmacDAO36& bd = *m_principal.objBDEscritura;
    if (bd.booEjecutarSQL(clsGestorConexSQL::Sentencia(sentencias->Item(1)), true, false)) return true;
    if (avisarDuplicado && bd.booClaveDuplicada())
        ui::msgBox(m_principal.strObtenerMensaje(QStringLiteral("CLS"), 2, idioma), ui::Icon::Information,
                   ui::Buttons::OK, kTituloAutoridad);
    return false;
}

bool clsDeclaracion::booMEM_BAS(const vb::CollectionPtr& p_colDatos, bool p_booAlta, const QString& p_strIdioma,
                                const vb::CollectionPtr& p_colLeida) {
    // Kept outside the trapped body because its false result alone does not tell a row changed
    // elsewhere from a failed statement.
    bool cambiada = false;
    const bool grabada = ui::trapErrors(QStringLiteral("(Declaración)MEM->BAS"), false, [&] {
        clsGestorConexSQL& conex = *m_principal.objGestorConexSQL;
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        const vb::CollectionPtr instancia = p_colDatos->collection(OBJETO);
        auto sentencias = vb::Collection::create();
        bool condicionada = false;
        if (!p_booAlta) {
            if (!conex.booGenerarUPDATE(kConexion, p_colDatos, objetos, sentencias) || sentencias->Count() != 1)
                return false;
            // The UPDATE finds its row only while it holds what was read, in
            // every box the window shows: the language the declaration was
            // last saved in is none of them, and another workstation's save
            // in its own language changed nothing this one showed.
            SentenciaSQL sentencia = clsGestorConexSQL::Sentencia(sentencias->Item(1));
            // False when nothing was kept for the instance: the UPDATE then runs as generated, and
            // finding no row is not reported as a change made elsewhere.
            condicionada = LecturaRegistro::booCondicionar(m_principal, kConexion, sentencia,
                                                           p_colLeida ? p_colLeida : instancia,
                                                           {QStringLiteral("IDIOMA")});
            // `sentencia` is a separate object, so the conditioned statement has to go back into
            // the collection: both the execution and RecordarEscrito take item 1 from there.
            sentencias->Replace(1, QVariant::fromValue(sentencia));
        }
        // Shared by both paths. It looks at `sentencias` when it is called, so a new declaration
        // can fill the collection with its INSERT later, inside the transaction.
        const auto escribir = [&] {
            if (!booEjecutarUna(sentencias, true, p_strIdioma)) return false;
            // The count belongs to the statement just run, so it is read before another one is
            // executed. With a condition, 0 means that the stored row was changed or is no longer
            // there.
            if (condicionada && m_principal.objBDEscritura->lngRegistrosAfectados() == 0) {
                cambiada = true;
                return false;
            }
            return true;
        };
        // One UPDATE is a write transaction of its own, its condition looked
        // at in it. The counter of a new one is read and the row written in
        // one write transaction: no other workstation takes the same counter
        // in between.
        const bool escrita = !p_booAlta ? escribir() : LecturaRegistro::booEnTransaccion(m_principal, [&] {
            qint32 contador = 0;
            if (!booSiguienteContador(contador)) return false;
            // The counter must be in the instance before the INSERT is generated, since the
            // statement takes its values from there.
            objetos.AsignarValor(OBJETO, QStringLiteral("CONTADOR"), contador, instancia);
            if (!conex.booGenerarINSERT(kConexion, p_colDatos, objetos, sentencias)) return false;
            return escribir();
        });
        if (!escrita) return false;
        // Reached after a successful write only. `p_booAlta` also tells the order of the
        // statement's values, which differs between an INSERT and an UPDATE.
        LecturaRegistro::RecordarEscrito(m_principal, kConexion, clsGestorConexSQL::Sentencia(sentencias->Item(1)),
                                         p_booAlta, instancia);
        return true;
    });
    // Said once the save's transaction has ended, so that no other
    // workstation waits on the box.
    if (cambiada) {
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        QVariant nif{QString()}, ejercicio{qint32(0)}, periodo{QString()};
        objetos.RecuperarValor(QStringLiteral("DECLARANTE"), QStringLiteral("NIF"), nif,
                               p_colDatos->collection(QStringLiteral("DECLARANTE")));
        objetos.RecuperarValor(OBJETO, QStringLiteral("EJERCICIO"), ejercicio, p_colDatos->collection(OBJETO));
        objetos.RecuperarValor(OBJETO, QStringLiteral("PERIODO"), periodo, p_colDatos->collection(OBJETO));
        ui::msgBox(MensajesPrograma::texto(p_strIdioma, MensajesPrograma::Id::DeclaracionCambiadaEnOtroPuesto,
                                           {nif.toString().trimmed(), ejercicio.toString(), periodo.toString().trimmed()}),
                   ui::Icon::Exclamation, ui::Buttons::OK, kTituloAutoridad);
    }
    return grabada;
}

// Takes the two instances separately, unlike booMEM_BAS, and joins them itself. A DELETE has no
// duplicate key to announce, so that box is not asked for; what was read is forgotten once the
// statement has succeeded.
bool clsDeclaracion::booEliminar(const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colDeclarante,
                                 const QString& p_strIdioma) {
    return ui::trapErrors(QStringLiteral("(declaración) ELIMINAR"), false, [&] {
        auto sentencias = vb::Collection::create();
        if (!m_principal.objGestorConexSQL->booGenerarDELETE(kConexion, Conjunto(p_colDatos, p_colDeclarante),
                                                             *m_principal.objGestorObjetos, sentencias))
            return false;
        if (!booEjecutarUna(sentencias, false, p_strIdioma)) return false;
        m_principal.objBDEscritura->OlvidarLecturas(p_colDatos);
        return true;
    });
}

vb::Currency clsDeclaracion::curAplicarPorcentaje(vb::Currency p_curBase, vb::Currency p_curPorcentaje) {
    return ui::trapErrors(QStringLiteral("Aplicar Porcentaje"), vb::Currency(), [&] {
        // The two roundings can differ from a single one: 0.48 at 5.2 gives 0.02496, which becomes
        // 0.0250 and then 0.03, where rounding straight to cents would give 0.02. The division
        // comes before the product, and changing that order may change the last digits of the
        // double.
        const double producto = p_curBase.toDouble() / 100.0 * p_curPorcentaje.toDouble();
        return FCC::curRedondear(vb::Currency::fromDouble(producto), 2);
    });
}

vb::Currency clsDeclaracion::Importe(const vb::CollectionPtr& datos, const QString& propiedad) {
    vb::Currency importe;
    m_principal.objGestorObjetos->RecuperarImporte(OBJETO, propiedad, importe, datos);
    return importe;
}

void clsDeclaracion::Asignar(const vb::CollectionPtr& datos, const QString& propiedad, const QVariant& valor) {
    m_principal.objGestorObjetos->AsignarValor(OBJETO, propiedad, valor, datos);
}

namespace {

// The property names of a group of the return, made once.
struct NombresGrupo {
    QString rendimiento, porcentaje, importe, cuota, retencion;
};

// The table is built on the first call and lasts the run, so each name keeps one address.
// `m_lugares` uses those addresses as its keys, and names returned by value would break it.
const NombresGrupo& nombresGrupo(int grupo) {
    static const auto tabla = [] {
        // Indexes 0 to 9 match the group number in the name, as in GP5_CUOTA for 5. A number
        // outside them makes `at` throw.
        std::array<NombresGrupo, 10> t;
        for (int g = 0; g < int(t.size()); ++g) {
            const QString gp = QStringLiteral("GP%1_").arg(g);
            t[size_t(g)] = {gp + QStringLiteral("RENDIMIENTO"), gp + QStringLiteral("PORCENTAJE"),
                            gp + QStringLiteral("IMPORTE_PF"), gp + QStringLiteral("CUOTA"),
                            gp + QStringLiteral("RETENCION")};
        }
        return t;
    }();
    return tabla.at(size_t(grupo));
}

}  // namespace

void clsDeclaracion::ComprobarLugares() {
    const std::shared_ptr<clsgestorObjetos>& gestor = m_principal.objGestorObjetos;
    DefinicionObjetoPtr definicion = gestor ? gestor->objDefinicionCargada(OBJETO) : nullptr;
    // With no definition loaded, the empty pointer makes lugarImporte answer 0 and the amounts go
    // through the manager.
    if (!definicion) {
        m_definicion.reset();
        m_filas.reset();
        m_lugares.clear();
        return;
    }
    const clsDefinicionObjeto& d = *definicion;
    // The places hold while the definition, its collection of properties and their number are the
    // same. Keeping shared pointers to the first two also stops a new object from taking the
    // address of a released one and passing for it.
    if (m_definicion.get() == &d && m_filas == d.Propiedades() && m_numFilas == d.numPropiedades()) return;
    // `d` stays valid after the move, because the member now owns the same object.
    m_definicion = std::move(definicion);
    m_filas = d.Propiedades();
    m_numFilas = d.numPropiedades();
    m_lugares.clear();
}

qsizetype clsDeclaracion::lugarImporte(const vb::Collection& datos, const QString& propiedad) {
    if (!m_definicion) return 0;
    // Looked up by the address of the name, not by its text. Callers must pass a string of the
    // groups' table: a temporary would leave an address that another name could take later.
    auto hallado = m_lugares.constFind(&propiedad);
    if (hallado == m_lugares.constEnd()) {
        qsizetype lugar = 0;
        const QString* tipo = m_definicion->tipoMemoriaGuardado(propiedad, lugar);
        // A type not kept yet is read by the manager, with its box if any.
        if (!tipo) return 0;
        // A property that is not an amount is remembered as 0 and not looked up again until the
        // places are cleared.
        hallado = m_lugares.insert(&propiedad, ReglasLectura::esCodigo(*tipo, "CUR") ? lugar : 0);
    }
    // The place comes from the definition, so the instance is checked to hold that property there.
    // One laid out differently falls back to the manager.
    return *hallado > 0 && datos.HasKeyAt(*hallado, propiedad) ? *hallado : 0;
}

vb::Currency clsDeclaracion::ImporteGrupo(const vb::CollectionPtr& datos, const QString& propiedad) {
    const qsizetype lugar = datos ? lugarImporte(*datos, propiedad) : 0;
    if (lugar > 0) return datos->Item(lugar).value<vb::Currency>();
    return Importe(datos, propiedad);
}

void clsDeclaracion::AsignarGrupo(const vb::CollectionPtr& datos, const QString& propiedad, vb::Currency valor) {
    const qsizetype lugar = datos ? lugarImporte(*datos, propiedad) : 0;
    if (lugar > 0) datos->Replace(lugar, QVariant::fromValue(valor));
    else Asignar(datos, propiedad, QVariant::fromValue(valor));
}

// A yield of 10000 at 20 with 500 withheld gives an amount of 2000 and a quota of 1500. Group 8
// stops at the amount, which the total takes directly. The quota may be negative here; the limit
// at zero applies to the total.
void clsDeclaracion::CalcularGrupo(const vb::CollectionPtr& datos, int grupo) {
    const NombresGrupo& gp = nombresGrupo(grupo);
    ui::trapErrorsVoid(QStringLiteral("Calcular"), [&] {
        const vb::Currency importe =
            curAplicarPorcentaje(ImporteGrupo(datos, gp.rendimiento), ImporteGrupo(datos, gp.porcentaje));
        AsignarGrupo(datos, gp.importe, importe);
        if (grupo != 8) AsignarGrupo(datos, gp.cuota, importe - ImporteGrupo(datos, gp.retencion));
    });
}

// Works on the instance itself, not on a data set. Group 1 comes first because GP1_ANIO depends on
// its amount, and the total comes after the groups because it adds what they have just written.
void clsDeclaracion::Calcular(const vb::CollectionPtr& p_colDatos) {
    const QString titulo = QStringLiteral("Calcular");
    ComprobarLugares();
    CalcularGrupo(p_colDatos, 1);
    ui::trapErrorsVoid(titulo, [&] {
        // The year box is filled only if group 1 has an amount or a withholding: 2024 then gives
        // 2022, and with both at zero it is 0.
        const bool vacio = ImporteGrupo(p_colDatos, nombresGrupo(1).importe) == vb::Currency() &&
                           ImporteGrupo(p_colDatos, nombresGrupo(1).retencion) == vb::Currency();
        QVariant ejercicio{qint32(0)};
        m_principal.objGestorObjetos->RecuperarValor(OBJETO, QStringLiteral("EJERCICIO"), ejercicio, p_colDatos);
        // A year two below the Long range does not wrap: the step fails as an overflow.
        const qint64 anio = vacio ? 0 : qint64(ejercicio.toInt()) - 2;
        // The subtraction is done in 64 bits so that the range can be tested. The error is trapped
        // by this step: GP1_ANIO keeps its value and the other groups are still calculated.
        if (anio < std::numeric_limits<qint32>::min()) throw vb::Error::standard(6);
        Asignar(p_colDatos, QStringLiteral("GP1_ANIO"), qint32(anio));
    });
    for (int grupo : {2, 5, 7, 8}) CalcularGrupo(p_colDatos, grupo);
    ui::trapErrorsVoid(titulo, [&] {
        vb::Currency total;
        for (const QString* p : {&nombresGrupo(1).cuota, &nombresGrupo(2).cuota, &nombresGrupo(5).cuota,
                                 &nombresGrupo(7).cuota, &nombresGrupo(8).importe})
            total += ImporteGrupo(p_colDatos, *p);
        // Quotas of 300 and -450 with an amount of 100 in group 8 add up to -50, so the total is
        // 0, while the quotas keep their signs.
        if (total < vb::Currency()) total = vb::Currency();
        Asignar(p_colDatos, QStringLiteral("GP10_TOTAL"), QVariant::fromValue(total));
    });
    ui::trapErrorsVoid(titulo, [&] {
        // Each calculation puts both back to N, whatever they held, so another value has to be
        // assigned after calling Calcular.
        Asignar(p_colDatos, QStringLiteral("DEUDA"), QStringLiteral("N"));
        Asignar(p_colDatos, QStringLiteral("APLAZAMIENTO"), QStringLiteral("N"));
    });
}

// Takes a data set holding the instance, unlike Calcular. `p_strProp` is handed to MostrarError
// when the validation fails and is left alone when it passes.
bool clsDeclaracion::booValidar(const vb::CollectionPtr& p_colDatos, QString& p_strProp, const QString& p_strIdioma) {
    return ui::trapErrors(QStringLiteral("(Declarción) VALIDAR"), false, [&] {
        const std::shared_ptr<clsListaErrores> lista = m_principal.objGestorErrores->objCrearListaErrores();
        if (!lista) return false;
        if (m_principal.objGesVal130->booValidarDeclaracion(p_colDatos->collection(OBJETO), *lista)) return true;
        m_principal.MostrarError(*lista, p_strIdioma, kTituloAutoridad, p_strProp);
        return false;
    });
}
