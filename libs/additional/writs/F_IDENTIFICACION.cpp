/*
 * Lays out the window that identifies the appealed act and decides when its body field can be
 * edited. It reuses the header window F_CABECERA: the constructor creates the controls in the
 * inherited members, adds seven check boxes of its own and then hands over to Conectar. For
 * ordinary models CargarOrgano fills and locks the body on load. For the special models the first
 * check box controls the lock through chk_Click.
 */
#include "libs/additional/writs/F_IDENTIFICACION.h"

#include "common/Twips.h"
#include "common/ctlTextBox.h"
#include "libs/additional/core/ControlesVentana.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/writs/clsEscrito.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using controles_ventana::nombrar;
using controles_ventana::twips;

// These values must agree with the layout below: 4335 is the width of txt(0), 1920 the left of
// cbo(2), and 5 and 7 are the indices of the year and period labels. With the prefix,
// prop("ORGANO") gives "RECU_ORGANO".
const F_CABECERA::Parametros kIdentificacion{"F_IDENTIFICACION", "RECURSO", "RECU_", "RECURSO_IDENTIFICACION", false,
                                            7350, 4335, 1920, "Pasar Clase", "(Identificación)MEM->PAN", 5, 7, false,
                                            "cbo_change"};

}  // namespace

// The true argument selects the base constructor for windows that lay out their own controls, so
// all of them must be made here before Conectar runs.
F_IDENTIFICACION::F_IDENTIFICACION(QWidget* parent) : F_CABECERA(kIdentificacion, true, parent) {
    setFixedSize(Twips::aPixeles(7350, 5055));
    // The design's small face: the act kinds' captions fit their places.
    QFont letra = font();
    letra.setPointSizeF(8);
    setFont(letra);
    m_fra = nombrar(new QGroupBox(this), "fra", 0);
    m_fra->setGeometry(twips(0, 0, 7335, 4335));
    const struct {
        int indice, x, y, ancho, alto;
        const char* texto;
    } etiquetas[] = {{0, 120, 240, 6975, 615, "_"},
                     {1, 360, 960, 3000, 240, "Descripción:_"},
                     {2, 360, 2520, 4335, 240, "Organo ante el que se presenta el acto:_"},
                     {3, 4800, 2520, 2175, 240, "Nº de liquidación/expediente:_"},
                     {4, 360, 3000, 4000, 240, "Concepto impositivo:_"},
                     {5, 360, 3600, 1455, 240, "Ejercicio_"},
                     {7, 1920, 3600, 2775, 240, "Período_"},
                     {6, 4800, 3720, 2175, 240, "Importe:_"}};
    // The table follows the positions on screen, not the indices: label 7 comes before label 6.
    // Together the rows fill all eight places of m_lbl.
    for (const auto& e : etiquetas) {
        m_lbl[e.indice] = nombrar(new QLabel(QString::fromUtf8(e.texto), m_fra), "lbl", e.indice);
        m_lbl[e.indice]->setGeometry(twips(e.x, e.y, e.ancho, e.alto));
        // Only label 0 is tall enough for more than one line, 615 twips against 240 for the rest.
        m_lbl[e.indice]->setWordWrap(e.indice == 0);
        m_lbl[e.indice]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    const struct {
        int x, y, ancho;
        const char* texto;
    } casillas[] = {{720, 1320, 3100, "Liquidación a ingresar o devolver_"}, {720, 1680, 3015, "Providencia de apremio_"},
                    {720, 2040, 3015, "Embargos_"},  {3840, 1320, 3015, "Valoración_"},
                    {3840, 1680, 3015, "Compensación_"}, {3840, 2040, 1335, "Sanción_"},
                    {5880, 1320, 1335, "Otros_"}};
    for (int i = 0; i < 7; ++i) {
        m_chk[i] = nombrar(new QCheckBox(QString::fromUtf8(casillas[i].texto), m_fra), "chk", i);
        m_chk[i]->setGeometry(twips(casillas[i].x, casillas[i].y, casillas[i].ancho, 300));
        // A value set by code runs the handling as the user's click does.
        connect(m_chk[i], &QCheckBox::stateChanged, this, [this, i] { chk_Click(i); });
    }
    // Boxes 2 and 3 are not made in this window, so txt(2) and txt(3) return null here.
    const struct {
        int indice, x, y, ancho;
    } cajas[] = {{0, 360, 2760, 4335}, {1, 4800, 2760, 2175}, {4, 4800, 3960, 2175}};
    for (const auto& c : cajas) {
        m_txt[c.indice] = nombrar(new ctlTextBox(m_fra), "txt", c.indice);
        m_txt[c.indice]->setGeometry(twips(c.x, c.y, c.ancho, 240));
    }
    const QRect combos[] = {twips(360, 3240, 6615, 300), twips(360, 3840, 1455, 300), twips(1920, 3840, 2775, 300)};
    for (int i = 0; i < 3; ++i) {
        m_cbo[i] = nombrar(new QComboBox(m_fra), "cbo", i);
        m_cbo[i]->setGeometry(combos[i]);
    }
    const char* botones[] = {"Aceptar_", "Cancelar_"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = nombrar(new QPushButton(QString::fromUtf8(botones[i]), this), "cmd", i);
        // The second button starts at 4965 + 1155 = 6120 twips and ends at 7235, inside the width
        // of 7350.
        m_cmd[i]->setGeometry(twips(4965 + i * 1155, 4560, 1115, 435));
        m_cmd[i]->setAutoDefault(false);
    }
    // Qt's default tab order is the order of creation, which would visit the amount box, txt 4,
    // before the combos. This chain puts it after them, just ahead of the buttons.
    QWidget* anterior = nullptr;
    for (QWidget* w : {static_cast<QWidget*>(m_chk[0]), static_cast<QWidget*>(m_chk[1]), static_cast<QWidget*>(m_chk[2]),
                       static_cast<QWidget*>(m_chk[3]), static_cast<QWidget*>(m_chk[4]), static_cast<QWidget*>(m_chk[5]),
                       static_cast<QWidget*>(m_chk[6]), static_cast<QWidget*>(m_txt[0]), static_cast<QWidget*>(m_txt[1]),
                       static_cast<QWidget*>(m_cbo[0]), static_cast<QWidget*>(m_cbo[1]), static_cast<QWidget*>(m_cbo[2]),
                       static_cast<QWidget*>(m_txt[4]), static_cast<QWidget*>(m_cmd[0]), static_cast<QWidget*>(m_cmd[1])}) {
        if (anterior) setTabOrder(anterior, w);
        anterior = w;
    }
    Conectar();
}

// The comparison is exact, so a model with surrounding spaces does not count as special.
bool F_IDENTIFICACION::booModeloEspecial(const QString& p_strModelo) {
    return p_strModelo == QLatin1String("200") || p_strModelo == QLatin1String("220") ||
           p_strModelo == QLatin1String("208");
}

// The body is locked with the standard name unless the model lets the user
// name another body.
void F_IDENTIFICACION::CargarOrgano() {
    // For a special model nothing is filled or locked on load; the field is left to chk_Click.
    if (booModeloEspecial(m_modelo)) return;
    VARGLOBAL& g = m_clase->Globales();
    const QString organo = m_clase->objPeriodo().strDescripcionOrgano(m_idioma);
    PRINCIPAL::MostrarValor(g, this, prop("ORGANO"), organo, m_pantalla, m_par.objeto, false, false);
    // The field is locked only when there is a name to show. A blank one stays open, or the user
    // could not enter a body at all.
    if (!organo.trimmed().isEmpty()) g.objGestorPantallas->DesHabilitar(m_par.objeto, prop("ORGANO"), this, m_pantalla, false);
}

// All seven boxes are connected here, but only box 0 has an effect, and only for a special model.
// Changes that arrive before the window has its writ class are ignored.
void F_IDENTIFICACION::chk_Click(int p_intIndex) {
    if (p_intIndex != 0 || !m_clase || !booModeloEspecial(m_modelo)) return;
    ui::trapErrorsVoid(QStringLiteral("chk_click"), [&] {
        VARGLOBAL& g = m_clase->Globales();
        // With model 200, ticking the box shows the standard body and locks the field if that name
        // is not blank. Clearing the box only unlocks the field; this branch does not erase the
        // name shown, so the user can edit it.
        if (m_chk[0]->isChecked()) {
            const QString organo = m_clase->objPeriodo().strDescripcionOrgano(m_idioma);
            PRINCIPAL::MostrarValor(g, this, prop("ORGANO"), organo, m_pantalla, m_par.objeto, true, false);
            if (!organo.trimmed().isEmpty())
                g.objGestorPantallas->DesHabilitar(m_par.objeto, prop("ORGANO"), this, m_pantalla, false);
        } else {
            g.objGestorPantallas->Habilitar(m_par.objeto, prop("ORGANO"), this, m_pantalla);
        }
    });
}
