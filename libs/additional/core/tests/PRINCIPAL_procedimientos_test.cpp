#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/core/F_LISTA.h"
#include "libs/additional/core/tests/sesionabierta.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsGestorPantallas.h"
#include "common/ctlTextBox.h"

#include <QPushButton>
#include <QWidget>

using componente::SesionAbierta;

namespace {

class Procedimientos : public SesionAbierta {
protected:
    vb::CollectionPtr conjunto(qint32 secuencia) {
        auto objeto = vb::Collection::create();
        EXPECT_TRUE(globales.objGestorObjetos->booCrearObjeto("CONTESTACION", objeto));
        globales.objGestorObjetos->AsignarValor("CONTESTACION", "CONT_SECUENCIA", secuencia, objeto);
        auto datos = vb::Collection::create();
        datos->Add(objeto, "CONTESTACION");
        return datos;
    }
    QString valor(const vb::CollectionPtr& datos, const char* propiedad) {
        QVariant v = QString();
        globales.objGestorObjetos->RecuperarValor("CONTESTACION", propiedad, v, datos->collection("CONTESTACION"));
        return v.toString();
    }
    static vb::CollectionPtr errores(qint32 codigo, const char* tipo, const char* campo) {
        auto item = vb::Collection::create();
        item->Add(codigo, "COD");
        item->Add(QString("CONTESTACION"), "OBJ");
        item->Add(QString(campo), "CMP1");
        item->Add(QString(), "CMP2");
        item->Add(QString(tipo), "TIP");
        auto c = vb::Collection::create();
        c->Add(item);
        return c;
    }
};

class VentanaPrueba : public IVentanaEscrito {
public:
    explicit VentanaPrueba(const char* nombre) {
        w.setObjectName(nombre);
        w.setWindowTitle("Escrito");
    }
    QWidget* ventana() override { return &w; }
    void lngSecuencia(qint32 s) override { secuencia = s; }
    QWidget w;
    qint32 secuencia = -1;
};

}  // namespace

TEST_F(Procedimientos, AConnectionReadsItsFirstRowOnly) {
    auto datos = conjunto(99);
    EXPECT_FALSE(PRINCIPAL::booRecuperarDatosConexion(globales, "CABECERA_REQUERIMIENTO", datos));
    EXPECT_EQ(valor(datos, "CONT_CONC_IMP"), "");
    datos = conjunto(2);
    EXPECT_TRUE(PRINCIPAL::booRecuperarDatosConexion(globales, "CABECERA_REQUERIMIENTO", datos));
    EXPECT_EQ(valor(datos, "CONT_PER_DES"), "Segundo trimestre");
}

TEST_F(Procedimientos, AConnectionFindingTwoRowsTakesTheFirst) {
    PRINCIPAL::FinalizarSesion(globales);
    {
        auto db = dao::DBEngine().OpenDatabase(carpeta.usuario());
        db->ExecuteScript("ALTER TABLE DA_REQUERIMIENTO RENAME TO DA_REQ_DOBLE;"
                          "CREATE VIEW DA_REQUERIMIENTO AS SELECT * FROM DA_REQ_DOBLE"
                          " UNION ALL SELECT 2, MODELO, EJERCICIO, PERIODO, 'Otro', CONC_IMP, ORGANO,"
                          " NUM_REQUERIMIENTO, NIF, NIF_REP, ALEGACION, DOCUMENTACION FROM DA_REQ_DOBLE WHERE SECUENCIA = 2;");
    }
    componente::EscritoPrueba otro;
    otro.escritura = escrito.escritura;
    otro.programa = escrito.programa;
    ASSERT_TRUE(PRINCIPAL::booInicializarSesion(globales, false, "REQ", "C", otro));
    auto datos = conjunto(2);
    EXPECT_TRUE(PRINCIPAL::booRecuperarDatosConexion(globales, "CABECERA_REQUERIMIENTO", datos));
    EXPECT_EQ(valor(datos, "CONT_PER_DES"), "Segundo trimestre");
}

TEST_F(Procedimientos, TheFirstFindingIsShownWithItsField) {
    const struct {
        qint32 codigo;
        const char* tipo;
        const char* campo;
        bool pregunta;
        ui::Answer respuesta;
        const char* idioma;
        const char* texto;
        bool responde;
    } casos[] = {
        {1, "GRV", "CONT_CON_NIF", false, ui::Answer::OK, "C", "Falta un dato obligatorio:\nNIF del contribuyente", false},
        {4, "GRV", "", false, ui::Answer::OK, "C", "Debe marcar un único tipo de acto recurrido", false},
        {1, "AVI", "", true, ui::Answer::No, "C",
         "No ha rellenado las alegaciones ni la documentación. ¿Desea continuar?", false},
        {1, "AVI", "", true, ui::Answer::Yes, "E", "Ez dituzu alegazioak ez dokumentazioa bete. Jarraitu nahi duzu?",
         true},
        {2, "GRV", "CONT_REP_NIF", false, ui::Answer::OK, "E", "IFZ ez da zuzena:\nOrdezkariaren IFZ", false},
    };
    for (const auto& c : casos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(c.respuesta);
        QString campo = "antes";
        bool respuesta = false;
        PRINCIPAL::MostrarError(globales, errores(c.codigo, c.tipo, c.campo), "CONTESTACION", c.idioma, "Título",
                                campo, c.pregunta, respuesta);
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].text, QString::fromUtf8(c.texto));
        EXPECT_EQ(h.messages()[0].title, "Título");
        EXPECT_EQ(h.messages()[0].buttons, c.pregunta ? ui::Buttons::YesNo : ui::Buttons::OK);
        EXPECT_EQ(h.messages()[0].icon, c.pregunta ? ui::Icon::Question : ui::Icon::Information);
        EXPECT_EQ(campo, c.campo);
        EXPECT_EQ(respuesta, c.responde);
    }
    // No keeps what the caller had.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::No);
    QString campo;
    bool respuesta = true;
    PRINCIPAL::MostrarError(globales, errores(1, "AVI", ""), "CONTESTACION", "C", "T", campo, true, respuesta);
    EXPECT_TRUE(respuesta);
}

TEST_F(Procedimientos, PersonValuesAndPeriodTexts) {
    auto vacia = vb::Collection::create();
    PRINCIPAL::CompletarDatosPersona(vacia);
    EXPECT_EQ(testsupport::texts(vacia), QStringList(12, QString()));
    auto dada = vb::Collection::create();
    dada->Add(QString("12345678Z"), "NIF");
    dada->Add(QString("ANA"), "NOM");
    PRINCIPAL::CompletarDatosPersona(dada);
    EXPECT_EQ(dada->Count(), 12);
    EXPECT_EQ(dada->Item("NIF").toString(), "12345678Z");
    EXPECT_EQ(dada->Item("NOM").toString(), "ANA");
    EXPECT_EQ(dada->Item("EMAIL").toString(), "");

    EXPECT_EQ(PRINCIPAL::strDescripcionPeriodo(globales, "3", "E"), "Bigarren hiruhilekoa");
    EXPECT_EQ(PRINCIPAL::strDescripcionPeriodo(globales, "3", "C"), "Segundo trimestre");
    EXPECT_EQ(PRINCIPAL::strDescripcionPeriodo(globales, "3", "X"), "Segundo trimestre");
    EXPECT_EQ(PRINCIPAL::strDescripcionPeriodo(globales, "99", "C"), "");
    EXPECT_EQ(PRINCIPAL::strDescripcionPeriodo(globales, "", "C"), "");
}

TEST_F(Procedimientos, AValueReplacesWhatIsShownOnlyWhenEmptyOrForced) {
    QWidget ventana;
    auto* caja = new ctlTextBox(&ventana);
    caja->setObjectName("txt");
    caja->setProperty("Index", 0);
    const struct {
        bool forzar, sustituir;
        const char* queda;
    } casos[] = {{false, false, "X"}, {true, false, "Nuevo"}, {false, true, "Nuevo"}};
    for (const auto& c : casos) {
        caja->Text("X");
        PRINCIPAL::MostrarValor(globales, &ventana, "CONT_ORGANO", "Nuevo", "F_CAB_REQ", "CONTESTACION", c.forzar,
                                c.sustituir);
        EXPECT_EQ(caja->Text(), c.queda);
    }
    caja->Text(" ");
    PRINCIPAL::MostrarValor(globales, &ventana, "CONT_ORGANO", "Nuevo", "F_CAB_REQ", "CONTESTACION", false, false);
    EXPECT_EQ(caja->Text(), "Nuevo");
}

TEST_F(Procedimientos, ReopeningAWritThroughTheList) {
    const struct {
        int boton;
        qint32 elegido;
    } casos[] = {{3, 0}, {2, 5}};
    for (const auto& c : casos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerDialog([&](QDialog& d) {
            auto& lista = dynamic_cast<adicional::F_LISTA&>(d);
            lista.show();
            // Taxpayer 12345678Z has writs 1 and 5.
            EXPECT_EQ(lista.Controlador().lngFilas(), 2);
            for (qint32 f = 1; f <= lista.Controlador().lngFilas(); ++f)
                if (lista.Controlador().Datos()->collection(f)->Item("SECUENCIA").toInt() == 5)
                    lista.Controlador().SeleccionarFilaGrid(*lista.grdLista(), f);
            lista.cmd(c.boton)->click();
            return lista.result();
        });
        VentanaPrueba origen("F_REQUER");
        escrito.secuencia = 42;
        escrito.primeraVez = true;
        bool alta = true;
        auto persona = vb::Collection::create();
        persona->Add(QString("12345678Z"), "NIF");
        PRINCIPAL::RecuperarDatos(globales, persona, origen, escrito, alta, "C");
        EXPECT_EQ(origen.secuencia, c.elegido);
        EXPECT_EQ(escrito.secuencia, c.elegido ? c.elegido : 42);
        EXPECT_EQ(escrito.primeraVez, c.elegido == 0);
        EXPECT_EQ(alta, c.elegido == 0);
    }
}

TEST_F(Procedimientos, TextsAreReadAndStoredThroughTheWritClass) {
    bool alta = true;
    escrito.nuevo = [this](const vb::CollectionPtr& c) {
        return globales.objGestorObjetos->booCrearObjeto("CONTESTACION", c);
    };
    escrito.leer = [this](const vb::CollectionPtr& datos) {
        auto c = vb::Collection::create();
        globales.objGestorObjetos->booCrearObjeto("CONTESTACION", c);
        globales.objGestorObjetos->AsignarValor("CONTESTACION", "CONT_CON_ALEG", QString("Leído"), c);
        datos->Add(c, "CONTESTACION");
        return true;
    };
    QString texto;
    PRINCIPAL::RecuperarTexto(globales, texto, "CONTESTACION", "CONT_CON_ALEG", escrito, alta);
    EXPECT_EQ(texto, "Leído");
    EXPECT_FALSE(alta);
    QString guardado, conexion;
    bool altaVista = true;
    escrito.guardar = [&](const vb::CollectionPtr& datos, const QString&, const QString& con, bool a, bool persona) {
        QVariant v = QString();
        globales.objGestorObjetos->RecuperarValor("CONTESTACION", "CONT_CON_DOC", v, datos->collection("CONTESTACION"));
        guardado = v.toString();
        conexion = con;
        altaVista = a;
        return !persona;
    };
    alta = true;
    PRINCIPAL::GuardarTexto(globales, "Copia del DNI", "REQ_DOCUMENTACION", "CONTESTACION", "CONT_CON_DOC", escrito, "C",
                            alta);
    EXPECT_EQ(guardado, "Copia del DNI");
    EXPECT_EQ(conexion, "REQ_DOCUMENTACION");
    EXPECT_TRUE(altaVista);
    EXPECT_FALSE(alta);
}
