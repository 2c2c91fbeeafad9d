/*
 * Builds the filing manager, loads its configuration, opens its dialogs and takes it all down
 * again. The load reads messages, fields and boxes from the definitions database, then opens the
 * data database and fills the boxes from it. Name, language, model, database and query must be set
 * before that, since the load uses them. Fields and boxes point back to the manager, so they must
 * not be used after it is gone. Cerrar saves the personal settings before it releases anything,
 * and the destructor runs it as well.
 */
#include "libs/filing/manager/clsGesPresentacion.h"

#include "common/BFG_FIC.h"
#include "common/clsGesMSG.h"
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/dialogs/clsArbolErrores.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "libs/filing/dialogs/frmProgreso.h"
#include "libs/filing/manager/F_AURKEZBIDE.h"
#include "libs/filing/manager/F_AVISOFORMAPAGO.h"
#include "libs/filing/manager/F_CAMBIARFP.h"
#include "libs/filing/manager/F_IBAN.h"
#include "libs/filing/manager/F_SELECCION.h"
#include "libs/filing/manager/clsCampoConsulta.h"
#include "libs/filing/manager/clsComboConsulta.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/folders.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

// A name that may stand in a statement as a table's or query's name.
bool booNombreSimple(const QString& nombre) {
    // Table and query names cannot be bound as parameters, so they are checked before they are
    // joined into a statement. "PRESENTACION" passes; an empty name, "A B" and "2A" do not.
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return simple.match(nombre).hasMatch();
}

// Qt stacks override cursors, so every set needs its restore. The destructor does it on each way
// out of the scope, exceptions included.
struct RelojDeArena {
    RelojDeArena() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RelojDeArena() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// One printer object is shared by the printer dialog and the error tree, so both see the same
// printer. m_impresora is declared before them in the class and is therefore built first.
clsGesPresentacion::clsGesPresentacion()
    : m_ficConfiguracion(BFG_FIC::strComponerRuta(win::programFolder(), QStringLiteral("GESTION_PRESENTACIONES.INI"))),
      m_campos(vb::Collection::create()),
      m_combos(vb::Collection::create()),
      m_declaraciones(vb::Collection::create()),
      m_orden(vb::Collection::create()),
      m_impresora(std::make_shared<clsImpresoraActual>()),
      m_frmImpresora(std::make_unique<F_IMPRESORA>(m_impresora)),
      m_frmAvance(std::make_unique<F_AVANCE>()),
      m_frmProgreso(std::make_unique<presentacion::frmProgreso>()),
      m_frmAvisoCartaPago(std::make_unique<F_AVISOFORMAPAGO>()),
      m_frmCambiarFP(std::make_unique<F_CAMBIARFP>()),
      m_mensajes(std::make_unique<clsGesMSG>()),
      m_arbol(std::make_unique<clsArbolErrores>(m_impresora)) {
    // The model is still empty at this point; the configuration load passes it again once the main
    // program has set it.
    m_arbol->strModelo(m_modelo);
    m_frmAvisoCartaPago->objGesPresentacion = this;
    m_frmCambiarFP->objGesPresentacion = this;
}

clsGesPresentacion::~clsGesPresentacion() {
    // An exception that left a destructor would end the program, so whatever Cerrar raises stops
    // here.
    try {
        Cerrar();
    } catch (...) {
    }
}

// Joins the checked name and the suffix: "PRESENTACION" and "_CAMPOS" give "PRESENTACION_CAMPOS".
// Error 3125 is raised for a name that is not plain.
QString clsGesPresentacion::strTabla(const QString& sufijo) const {
    if (!booNombreSimple(m_nombre)) {
        throw vb::Error(3125, QStringLiteral("'") + m_nombre + QStringLiteral("' no es un nombre válido."));
    }
    return m_nombre + sufijo;
}

QString clsGesPresentacion::strConsultaSegura() const {
    if (!booNombreSimple(m_consulta)) {
        throw vb::Error(3125, QStringLiteral("'") + m_consulta + QStringLiteral("' no es un nombre válido."));
    }
    return m_consulta;
}

bool clsGesPresentacion::booCargarConfiguracion(const QString& p_strBDL) {
    const QString titulo = QStringLiteral("Cargar Configuracion Gestor de Presentacion");
    RelojDeArena reloj;
    bool correcto = true;
    // For steps that run whatever happened before them; a failure is only noted in the result.
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(titulo, false, cuerpo)) correcto = false;
    };
    BFG_BAS::DatabasePtr definiciones;
    paso([&] {
        definiciones = dao::DBEngine().OpenDatabase(p_strBDL, false, true);
        return true;
    });
    if (definiciones) {
        bool bloque = true;
        // For steps that depend on the ones before: the first failure skips the rest of the block.
        // Closing the definitions uses paso instead, so it happens in either case.
        auto pasoBloque = [&](auto&& cuerpo) {
            if (!bloque) return;
            bloque = ui::trapErrors(titulo, false, cuerpo);
            if (!bloque) correcto = false;
        };
        pasoBloque([&] {
            // Language, table and column names have to be in place before booCargar reads the
            // messages.
            m_mensajes->strIdioma(m_idioma);
            m_mensajes->strTabla(strTabla(QStringLiteral("_MENSAJES")));
            m_mensajes->strCampoCas(QStringLiteral("DES_CAS"));
            m_mensajes->strCampoEus(QStringLiteral("DES_EUS"));
            return m_mensajes->booCargar(definiciones);
        });
        // Fields come before boxes, because a box looks up its two fields by name in m_campos.
        pasoBloque([&] { return booCargarCampos(definiciones); });
        pasoBloque([&] { return booCargarCombos(definiciones); });
        pasoBloque([&] {
            m_arbol->strModelo(m_modelo);
            return true;
        });
        pasoBloque([&] {
            // The initial order is built from the loaded fields, so it cannot run earlier.
            CargarOrdenacionInicial();
            CargarConfiguracionPersonal();
            return true;
        });
        paso([&] {
            definiciones->Close();
            return true;
        });
    }
    paso([&] {
        // Opened for writing, and tried even when the definitions failed to load.
        m_dtbW = dao::DBEngine().OpenDatabase(m_bd, m_exclusivo, false);
        return true;
    });
    // Needs the data database open: without it a box gets no rows beyond its "all" entry.
    for (const QVariant& combo : *m_combos) ComboDe(combo)->CargarValores();
    const char* codigos[] = {"M_AURKEZBIDE_PREGUNTA", "M_AURKEZBIDE_CHECK", "M_AURKEZBIDE_AVISO"};
    for (int i = 0; i < 3; ++i) m_aurkezbide[i] = m_mensajes->strMensaje(QString::fromLatin1(codigos[i]));
    // Cerrar looks at this flag, so settings are not saved over a configuration that loaded in
    // part.
    m_cargaCompleta = correcto;
    return correcto;
}

bool clsGesPresentacion::booCargarCampos(const BFG_BAS::DatabasePtr& definiciones) {
    return ui::trapErrors(QStringLiteral("Cargar Campos"), false, [&] {
        auto filas = vb::Collection::create();
        const QString sql = QStringLiteral("SELECT * FROM ") + strTabla(QStringLiteral("_CAMPOS")) +
                            QStringLiteral(" ORDER BY ORDEN");
        if (!BFG_BAS::booConsultaBaseDatos(definiciones, filas, sql)) return false;
        bool correcto = true;
        for (qsizetype i = 1; i <= filas->Count(); ++i) {
            auto campo = std::make_shared<clsCampoConsulta>();
            campo->objGesPresentacion = this;
            // A field that fails to load is left out and the others are still read. The false
            // result then makes the caller skip the boxes and the sort order.
            if (!campo->booCargar(filas->collection(i))) {
                correcto = false;
                continue;
            }
            if (!ui::trapErrors(QStringLiteral("Cargar Campos"), false, [&] {
                    m_campos->Add(QVariant::fromValue(campo), campo->strNombre);
                    return true;
                })) {
                correcto = false;
            }
        }
        return correcto;
    });
}

bool clsGesPresentacion::booCargarCombos(const BFG_BAS::DatabasePtr& definiciones) {
    return ui::trapErrors(QStringLiteral("Cargar Combos"), false, [&] {
        auto filas = vb::Collection::create();
        const QString sql = QStringLiteral("SELECT * FROM ") + strTabla(QStringLiteral("_COMBOS")) +
                            QStringLiteral(" ORDER BY ORDEN");
        if (!BFG_BAS::booConsultaBaseDatos(definiciones, filas, sql)) return false;
        bool correcto = true;
        for (qsizetype i = 1; i <= filas->Count(); ++i) {
            auto combo = std::make_shared<clsComboConsulta>();
            combo->objGesPresentacion = this;
            // A box joins the collection only when its load succeeded, so the boxes added here
            // have both their fields.
            if (!combo->booCargar(filas->collection(i)) ||
                !ui::trapErrors(QStringLiteral("Cargar Combos"), false, [&] {
                    m_combos->Add(QVariant::fromValue(combo), combo->strNombre);
                    return true;
                })) {
                correcto = false;
            }
        }
        return correcto;
    });
}

void clsGesPresentacion::CargarOrdenacionInicial() {
    ui::trapErrorsVoid(QStringLiteral("Cargar Ordenacion Inicial"), [&] {
        m_orden->Clear();
        const qint16 total = qint16(m_campos->Count());
        // Picks the fields by rank, from 1 up to the number of fields. With A = 2, B = 0 and C = 1
        // the order becomes C, A: rank 0 is never looked for, and neither is one above the count.
        // When two fields share a rank, the break keeps the first.
        for (qint16 n = 1; n <= total; ++n) {
            for (const QVariant& item : *m_campos) {
                const CampoConsultaPtr campo = CampoDe(item);
                if (campo->intOrdenInicial == n) {
                    m_orden->Add(item, campo->strNombre);
                    break;
                }
            }
        }
    });
}

void clsGesPresentacion::Cerrar() {
    // Saving comes first, while the fields and the sort order still exist. After a first run
    // m_campos is null, so a second run saves nothing.
    if (m_campos && m_cargaCompleta) {
        try {
            GuardarConfiguracionPersonal();
        } catch (...) {
        }
    }
    m_campos.reset();
    m_combos.reset();
    m_declaraciones.reset();
    m_orden.reset();
    m_presentacion = nullptr;
    m_grabDatosBanco = nullptr;
    m_frmImpresora.reset();
    m_frmAvance.reset();
    m_frmProgreso.reset();
    m_frmAvisoCartaPago.reset();
    m_frmCambiarFP.reset();
    // The plain pointer is cleared before the window it refers to is destroyed.
    m_seleccionActiva = nullptr;
    m_frmSeleccion.reset();
    m_mensajes.reset();
    m_arbol.reset();
    m_cargaCompleta = false;
    if (m_dtbW) {
        try {
            m_dtbW->Close();
        } catch (...) {
        }
    }
}

bool clsGesPresentacion::booMostrarPantallaIBAN() {
    return ui::trapErrors(QStringLiteral("Mostrar Pantalla IBAN"), false, [&] {
        // A new dialog replaces the previous one, whose results are lost from here on.
        m_frmIBAN = std::make_unique<F_IBAN>();
        m_frmIBAN->strIdioma = m_idioma;
        m_frmIBAN->Mostrar();
        return true;
    });
}

bool clsGesPresentacion::booMostrarConexionAurkezbide() {
    // Any failure counts as no connection and is not reported. The three texts are those read by
    // the configuration load.
    try {
        F_AURKEZBIDE aviso;
        return aviso.booConectarAurkezbide(m_idioma, m_aurkezbide[0], m_aurkezbide[1], m_aurkezbide[2],
                                           m_ficConfiguracion);
    } catch (...) {
        return false;
    }
}

bool clsGesPresentacion::booMostrarPantallaSeleccion() {
    return ui::trapErrors(QStringLiteral("Mostrar Pantalla Seleccion"), false, [&] {
        // Cleared first, because the assignment below destroys the previous window and would leave
        // this pointer dangling.
        m_seleccionActiva = nullptr;
        m_frmSeleccion = std::make_unique<F_SELECCION>();
        m_frmSeleccion->objGesPresentacion = this;
        m_seleccionActiva = m_frmSeleccion.get();
        // Called after the manager is set on the window and before it is shown.
        m_frmSeleccion->Form_Load();
        // The window's own event loop is the wait; its close ends it.
        ui::execDialog(*m_frmSeleccion);
        // The closed window stays in m_frmSeleccion but no longer counts as active.
        m_seleccionActiva = nullptr;
        return true;
    });
}
