/*
 * Lets the user tick the guarantee offered with a suspension request and stores the ticks in the
 * appeal. The constructor only builds the controls; Inicializar then hands over the appeal, and
 * the first show loads the stored values into the boxes. Inicializar must come before the show,
 * because loading dereferences m_recurso. Accepting copies the screen into a new data set,
 * validates it and stores it, and the dialog closes as accepted only when both succeed.
 */
#include "libs/additional/writs/F_SOL_SUSPENSION.h"

#include "common/Twips.h"
#include "libs/additional/core/ControlesVentana.h"
#include "libs/additional/core/EnterComoTab.h"
#include "libs/additional/writs/clsRecurso.h"
#include "libs/screens/clsDefinicionPantalla.h"
#include "libs/screens/clsGestorPantallas.h"
#include "libs/screens/clsInterfazPantalla.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using controles_ventana::nombrar;
using controles_ventana::twips;

// Dialog width in twips, from which the frame, labels, boxes and buttons derive their positions.
// The frame is 11000 - 240 = 10760 wide from x = 120, which leaves 120 free on each side.
constexpr int kAncho = 11000;

}  // namespace

F_SOL_SUSPENSION::F_SOL_SUSPENSION(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_SOL_SUSPENSION"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::aPixeles(kAncho, 5000));
    m_fra = nombrar(new QGroupBox(this), "fra", 0);
    m_fra->setGeometry(twips(120, 120, kAncho - 240, 4150));
    const struct {
        int indice, y, alto;
        const char* texto;
    } etiquetas[] = {
        {0, 200, 700, "En el supuesto de solicitar la SUSPENSIÓN DE LA EJECUCIÓN del acto administrativo que se impugna, "
                      "cumplimente la siguiente información correspondiente a la GARANTIA que se aporta:_"},
        {1, 2500, 600, "NOTA: Debe presentar en el Registro el documento original en el que se formalice el aval o "
                       "seguro de caución_"},
        {3, 3200, 800, "_"},
    };
    // The index in the table is both the array slot and the number given to nombrar. Labels and
    // boxes use 0, 1 and 3, so slot 2 of m_lbl and m_chk stays null and chk(2) returns a null
    // pointer.
    for (const auto& e : etiquetas) {
        m_lbl[e.indice] = nombrar(new QLabel(QString::fromUtf8(e.texto), m_fra), "lbl", e.indice);
        m_lbl[e.indice]->setWordWrap(true);
        m_lbl[e.indice]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_lbl[e.indice]->setGeometry(twips(240, e.y, kAncho - 720, e.alto));
    }
    const struct {
        int indice, y;
        const char* texto;
    } casillas[] = {{0, 1050, "_"},
                    {1, 1500, "Aval ó fianza de carácter solidaria prestado por una entidad de crédito ó Sociedad de "
                              "Garantía Recíproca._"},
                    {3, 1950, "Seguro de caución._"}};
    for (const auto& c : casillas) {
        m_chk[c.indice] = nombrar(new QCheckBox(QString::fromUtf8(c.texto), m_fra), "chk", c.indice);
        m_chk[c.indice]->setGeometry(twips(360, c.y, kAncho - 840, 330));
    }
    const char* botones[] = {"Aceptar_", "Cancelar_"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = nombrar(new QPushButton(QString::fromUtf8(botones[i]), this), "cmd", i);
        // The two buttons start at x = 8400 and x = 9650, and the second ends at 10765, inside the
        // width of 11000. They sit at y = 4400, below the frame, which ends at 4270.
        m_cmd[i]->setGeometry(twips(kAncho - 2600 + i * 1250, 4400, 1115, 435));
        // Qt makes push buttons in a dialog auto-default, which would let Enter in a check box
        // press one of them.
        m_cmd[i]->setAutoDefault(false);
    }
    connect(m_cmd[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(m_cmd[1], &QPushButton::clicked, this, [this] { reject(); });
    InstalarEnterComoTab(this);
}

F_SOL_SUSPENSION::~F_SOL_SUSPENSION() = default;

// The pointer is kept, not owned, so the appeal must outlive the dialog.
void F_SOL_SUSPENSION::Inicializar(clsRecurso* p_objRecurso, const QString& p_strIdioma, bool p_booAlta) {
    ui::trapErrorsVoid(QStringLiteral("Inicializar"), [&] {
        m_recurso = p_objRecurso;
        m_idioma = p_strIdioma;
        m_alta = p_booAlta;
    });
}

// Qt sends a show event each time the dialog appears. The flag limits loading to the first one,
// since a second load would overwrite what the user has ticked.
void F_SOL_SUSPENSION::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (m_cargada) return;
    m_cargada = true;
    Cargar();
}

void F_SOL_SUSPENSION::Cargar() {
    VARGLOBAL& g = m_recurso->Globales();
    // Each loading step gets its own trap, so an error in one does not keep the following ones
    // from being tried.
    auto paso = [](auto&& cuerpo) { ui::trapErrorsVoid(QStringLiteral("Form load"), cuerpo); };
    m_pantalla = QStringLiteral("F_SOL_SUSPENSION");
    paso([&] { g.objGestorPantallas->Definicion(m_pantalla)->booInicializarPantalla(this, m_idioma, false); });
    paso([&] { g.objGestorPantallas->InicializarInterfaz(this, *g.objGestorObjetos, m_pantalla, m_idioma); });
    ui::trapErrorsVoid(QStringLiteral("(Solicitud)MEM->PAN"), [&] {
        auto datos = vb::Collection::create();
        // The result is deliberately not needed: for a writ not stored yet, clsEscrito::booBAS_MEM
        // returns false but has already added a new numbered object, which is enough to fill the
        // screen.
        m_recurso->booBAS_MEM(datos);
        g.objGestorPantallas->Interfaz(m_pantalla)->booMEM_PAN(this, datos, *g.objGestorObjetos, m_idioma);
    });
}

void F_SOL_SUSPENSION::booPAN_MEM(const vb::CollectionPtr& p_colDatos) {
    ui::trapErrorsVoid(QStringLiteral("(Solicitud)PAN->MEM"), [&] {
        VARGLOBAL& g = m_recurso->Globales();
        auto objeto = vb::Collection::create();
        m_recurso->booNuevo(objeto);
        // The object must be in the collection before the screen is read into it. Its key has to
        // match the strObjeto of the writ's definition, because storing looks the object up by
        // that name to set its number.
        p_colDatos->Add(objeto, QStringLiteral("RECURSO"));
        g.objGestorPantallas->Interfaz(m_pantalla)->booPAN_MEM(this, p_colDatos, *g.objGestorObjetos, m_idioma);
    });
}

void F_SOL_SUSPENSION::Aceptar() {
    ui::trapErrorsVoid(QStringLiteral("cmd_click"), [&] {
        auto datos = vb::Collection::create();
        booPAN_MEM(datos);
        QString campo;
        bool valido = false;
        // An exception leaves valido false, so it counts as a failed validation and the dialog
        // stays open.
        try {
            valido = m_recurso->booValidar(datos->collection(QStringLiteral("RECURSO")), m_idioma, campo, m_pantalla);
        } catch (...) {
        }
        if (valido) {
            bool guardado = false;
            try {
                // m_alta chooses between inserting and updating, and the final false says that
                // this is not a person's row. When storing fails, the dialog stays open with the
                // ticks in place.
                guardado = m_recurso->booMEM_BAS(datos, m_idioma, QStringLiteral("RECURSO_SOLICITUD"), m_alta, false);
            } catch (...) {
            }
            if (guardado) {
                booAceptar = true;
                accept();
            }
            return;
        }
        // Reached only after a failed validation. An empty campo means that no field was named, so
        // the focus stays where it is.
        if (!campo.trimmed().isEmpty())
            m_recurso->Globales().objGestorPantallas->Enfocar(QStringLiteral("RECURSO"), campo, this, m_pantalla);
    });
}
