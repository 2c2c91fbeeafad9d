/*
 * Checks what the writ classes answer when validated and what values they hand over for printing,
 * without opening any window. Both tests go the same way: a Sesion opens the class on its folders,
 * instancia builds a collection of property values through that class, and the class then
 * validates or transforms it. The opening has to come first, because the values are assigned
 * through the object manager in the class's Globales. The validation table expects at most one
 * message box per row, which a scripted handler answers; the print tests read the values back from
 * the collection they passed in.
 */
#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/tests/componente.h"
#include "libs/additional/writs/clsRecurso.h"
#include "libs/additional/writs/clsRequerimiento.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

using componente::Carpeta;

namespace {

// Declared first in each test, so that its folder is destroyed after the classes opened on it.
struct Sesion {
    Carpeta carpeta;
    // The paths are set before the session starts, since booInicializarSesion receives the
    // Globales and the class that carry them. One Sesion can open several classes; the language is
    // "C" unless the caller gives another.
    void abrir(clsEscrito& clase, const char* idioma = "C") {
        clase.strBDEscrituraPA(carpeta.usuario());
        clase.strBDProgramaAyuda(carpeta.lectura());
        clase.Globales().strCarpetaComponente = carpeta.programa();
        EXPECT_TRUE(PRINCIPAL::booInicializarSesion(clase.Globales(), false, clase.Nombres().strTipo, idioma, clase));
    }
};

// booNuevo prepares the collection first and the given values go over it in list order, so a
// property the caller leaves out stays as booNuevo left it.
vb::CollectionPtr instancia(clsEscrito& clase, const QList<std::pair<QString, QVariant>>& valores) {
    auto o = vb::Collection::create();
    clase.booNuevo(o);
    for (const auto& [p, v] : valores) clase.Globales().objGestorObjetos->AsignarValor(clase.Nombres().strObjeto, p, v, o);
    return o;
}

// The NIF's letter is right: 12345678 mod 23 is 14, which gives Z, so 12345678A in the table
// fails. The representative's row repeats this NIF as 12345678z and must still count as the same
// one.
const QList<std::pair<QString, QVariant>> kPersonaCompleta = {
    {"NIF", QString("12345678Z")}, {"NOM", QString("ANA")},    {"VIA", QString("Calle")},
    {"CPO", QString("01001")},     {"MUN", QString("Gasteiz")}, {"PRO", QString("Araba")}};

// Prefixes the six keys, so "CONT_CON_" and "NIF" make CONT_CON_NIF, then appends `mas` with its
// keys untouched: those must come already complete.
QList<std::pair<QString, QVariant>> con(const QString& prefijo, QList<std::pair<QString, QVariant>> mas = {}) {
    QList<std::pair<QString, QVariant>> out;
    for (const auto& [k, v] : kPersonaCompleta) out.append({prefijo + k, v});
    return out + mas;
}

}  // namespace

TEST(Validar, StepsInOrderAndOneBoxAtMost) {
    Sesion s;
    clsRequerimiento req;
    clsRecurso rep;
    s.abrir(req);
    s.abrir(rep);
    // Enough for the header screen to pass by itself; joined to a complete person, it lets
    // validation get as far as the question about the missing texts.
    const QList<std::pair<QString, QVariant>> cabecera = {{"CONT_CONC_IMP", QString("IRPF")}, {"CONT_NUM_REQ", QString("1")}};
    const struct {
        const char* caso;
        clsEscrito* clase;
        QList<std::pair<QString, QVariant>> valores;
        const char* pantalla;
        bool sinEjercicio;
        // Cancel is a marker here, never given as an answer.
        ui::Answer respuesta;  // OK for a finding, Yes/No for the question; Cancel: no box
        const char* caja;
        bool valido;
        // "antes" means that validation must leave the caller's field name as it was.
        const char* campo;
    } casos[] = {
        {"year before a missing NIF", &req, {{"CONT_EJERCICIO", qint32(0)}}, "F_REQ_PERSONAS", false, ui::Answer::OK,
         "Falta un dato obligatorio:\nEjercicio", false, "CONT_EJERCICIO"},
        {"no year asked without year and period", &req, {{"CONT_EJERCICIO", qint32(0)}}, "F_REQ_PERSONAS", true,
         ui::Answer::OK, "Falta un dato obligatorio:\nNIF del contribuyente", false, "CONT_CON_NIF"},
        {"a wrong NIF", &req, {{"CONT_CON_NIF", QString("12345678A")}}, "F_REQ_PERSONAS", false, ui::Answer::OK,
         "El NIF no es correcto:\nNIF del contribuyente", false, "CONT_CON_NIF"},
        {"the header asks for its own fields only", &req, {}, "F_CAB_REQ", false, ui::Answer::OK,
         "Falta un dato obligatorio:\nConcepto impositivo", false, "CONT_CONC_IMP"},
        {"a header complete", &req, cabecera, "F_CAB_REQ", false, ui::Answer::Cancel, "", true, "antes"},
        {"the representative's NIF is the taxpayer's", &req, con("CONT_CON_", {{"CONT_REP_NIF", QString("12345678z")}}),
         "F_REQ_PERSONAS", false, ui::Answer::OK,
         "El NIF del representante no puede ser el del contribuyente:\nNIF del representante", false, "CONT_REP_NIF"},
        {"no texts: Yes prints", &req, con("CONT_CON_", cabecera), "", false, ui::Answer::Yes,
         "No ha rellenado las alegaciones", true, "antes"},
        {"no texts: No stops", &req, con("CONT_CON_", cabecera), "", false, ui::Answer::No,
         "No ha rellenado las alegaciones", false, "antes"},
        {"suspension with a wrong account", &rep,
         {{"RECU_REC_CODENT", QString("2100")}, {"RECU_REC_CODSUC", QString("0418")}, {"RECU_REC_DIGCON", QString("46")},
          {"RECU_REC_NUMCTA", QString("0200051332")}},
         "F_SOL_SUSPENSION", false, ui::Answer::OK, "La cuenta bancaria no es correcta", false, "RECU_REC_NUMCTA"},
        {"two acts leave the field", &rep,
         {{"RECU_CONC_IMP", QString("IRPF")}, {"RECU_LIQ_ING_DEV", QString("S")}, {"RECU_SANCION", QString("S")}},
         "F_IDENTIFICACION", false, ui::Answer::OK, "Debe marcar un único tipo de acto recurrido", false, "antes"},
        {"one act", &rep, {{"RECU_CONC_IMP", QString("IRPF")}, {"RECU_SANCION", QString("S")}}, "F_IDENTIFICACION",
         false, ui::Answer::Cancel, "", true, "antes"},
    };
    // The account row fails on its control digits: 2100 and 0418 give 95, 95 mod 11 is 7 and 11 -
    // 7 is 4; 0200051332 gives 105, 105 mod 11 is 6 and 11 - 6 is 5. The right pair is 45, not 46.
    for (const auto& c : casos) {
        // A new handler for each row keeps the message count below to that row alone.
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        if (c.respuesta != ui::Answer::Cancel) h.answerMessage(c.respuesta, QString::fromUtf8(c.caja));
        c.clase->booSinEjercicioyPeriodo(c.sinEjercicio);
        QString campo = "antes";
        EXPECT_EQ(c.clase->booValidar(instancia(*c.clase, c.valores), "C", campo, c.pantalla), c.valido) << c.caso;
        EXPECT_EQ(campo, c.campo) << c.caso;
        EXPECT_EQ(h.messages().size(), c.respuesta == ui::Answer::Cancel ? 0u : 1u) << c.caso;
        // The count check above does not end the test when it fails, so the first message is read
        // only if there is one.
        if (!h.messages().empty()) {
            EXPECT_EQ(h.messages()[0].title,
                      c.clase == &req ? "Contestación a requerimiento" : "Recurso de reposición") << c.caso;
        }
        c.clase->booSinEjercicioyPeriodo(false);
    }
}

// The standard body replaces the user's "Mío" in the rows with liquidation S, yet an empty body
// stays empty even with S.
TEST(Validar, TheAppealsPrintValues) {
    Sesion s;
    const struct {
        const char* modelo;
        const char* liquidacion;
        const char* organo;
        const char* organoImpreso;
    } casos[] = {
        {"130", "S", "Mío", "Ogasun eta Finantza Saila - Zerga Kudeaketa Zerbitzua"},
        {"200", " s ", "Mío", "Ogasun eta Finantza Saila - Zerga Kudeaketa Zerbitzua"},
        {"220", "N", "Mío", "Mío"},
        {"208", "", "Mío", "Mío"},
        {"130", "S", "", ""},
    };
    for (const auto& c : casos) {
        clsRecurso r;
        s.abrir(r, "E");
        // Set before the calculation, which gets no model as an argument.
        r.Modelo(c.modelo);
        auto datos = vb::Collection::create();
        // The key "RECURSO" must match the object name used when the values are read back.
        datos->Add(instancia(r, {{"RECU_LIQ_ING_DEV", QString(c.liquidacion)},
                                 {"RECU_ORGANO", QString::fromUtf8(c.organo)},
                                 {"RECU_OTROS", QString("X")},
                                 {"RECU_SEGURO", QString("S")},
                                 {"RECU_PERIODO", QString("4")},
                                 {"RECU_CONC_IMP", QString("Impuesto sobre Sociedades (modelo 200)")}}),
                   "RECURSO");
        r.ObtenerValoresCalculados(datos, "E");
        auto texto = [&](const char* p) {
            // Starts as an empty text, so a value that is not found compares as "" instead of as
            // an invalid variant.
            QVariant v = QString();
            r.Globales().objGestorObjetos->RecuperarValor("RECURSO", p, v, datos->collection("RECURSO"));
            return v.toString();
        };
        EXPECT_EQ(texto("RECU_ORGANO"), QString::fromUtf8(c.organoImpreso)) << c.modelo << c.liquidacion;
        // Spaces and case do not count: " s " becomes S and prints X, while "N" and "" print
        // nothing.
        EXPECT_EQ(texto("RECU_LIQ_ING_DEV"), QString(c.liquidacion).trimmed().toUpper() == "S" ? "X" : "");
        // A mark prints only for S: the stored X comes out blank.
        EXPECT_EQ(texto("RECU_OTROS"), "");
        EXPECT_EQ(texto("RECU_SEGURO"), "X");
        EXPECT_EQ(texto("RECU_AVAL"), "");
        // Period 4 prints as the third quarter, so the stored code is not the quarter's number.
        EXPECT_EQ(texto("RECU_PER_DES"), "Hirugarren hiruhilekoa");
        EXPECT_EQ(texto("RECU_CONC_IMP"), "Sozietateen gaineko Zerga (200 eredua)");
    }
    // The requirement answer always takes the standard body.
    clsRequerimiento q;
    s.abrir(q);
    auto datos = vb::Collection::create();
    // The concept goes in in Basque and must come out in Spanish, the reverse of the appeal above.
    datos->Add(instancia(q, {{"CONT_ORGANO", QString("Otro")}, {"CONT_PERIODO", QString("2")},
                             {"CONT_CONC_IMP", QString("PFEZ - Zatikako ordainketak (130 eredua)")}}),
               "CONTESTACION");
    q.ObtenerValoresCalculados(datos, "C");
    QVariant v = QString();
    q.Globales().objGestorObjetos->RecuperarValor("CONTESTACION", "CONT_CONC_IMP", v, datos->collection("CONTESTACION"));
    EXPECT_EQ(v.toString(), "IRPF - Pagos fraccionados (modelo 130)");
    // `v` still holds the concept here, so a body left unread would fail the comparison.
    q.Globales().objGestorObjetos->RecuperarValor("CONTESTACION", "CONT_ORGANO", v, datos->collection("CONTESTACION"));
    EXPECT_EQ(v.toString(), "Departamento de Hacienda y Finanzas - Servicio de Gestión Tributaria");
}
