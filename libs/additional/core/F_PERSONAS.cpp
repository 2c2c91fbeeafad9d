/*
 * Edits the taxpayer, the representative and, where asked for, the bank details of a writ, and
 * stores them. Inicializar must come before the first showing, because Cargar works on the class,
 * screen name and collections it keeps. Cargar prepares the screen and booMEM_PAN fills the boxes;
 * as the focus leaves a NIF or postal code box, its text is reformatted. Aceptar gathers the boxes
 * into a new object with booPAN_MEM, has m_clase validate it and passes it to GuardarPersona,
 * which writes persons and writ in one transaction. booAceptar carries the outcome to the caller.
 */
#include "libs/additional/core/F_PERSONAS.h"

#include "common/Twips.h"
#include "common/ctlTextBox.h"
#include "libs/additional/core/EnterComoTab.h"
#include "libs/additional/core/IEscrito.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/core/VARGLOBAL.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/general/General.h"
#include "libs/general/clsValNIF.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsDefinicionPantalla.h"
#include "libs/screens/clsGestorPantallas.h"
#include "libs/screens/clsInterfazPantalla.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

QRect twips(int x, int y, int ancho, int alto) { return QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)); }

// One box of a person block: its person key, the taxpayer's and the
// representative's box index, its row (0 to 2) and its left and width.
struct Caja {
    const char* clave;
    int contribuyente, representante, fila, x, ancho;
};
// Together with the bank's boxes 0 to 3, the two index columns cover 0 to 27 without gaps or
// repeats. The order of the entries is also the tab order and must match the captions in
// crearControles.
constexpr Caja kCajas[] = {
    {"NIF", 4, 14, 0, 120, 1500},   {"NOM", 5, 15, 0, 1740, 8000},   {"VIA", 6, 16, 1, 120, 4200},
    {"NUM", 7, 17, 1, 4440, 900},   {"ESC", 24, 26, 1, 5460, 900},   {"PISO", 8, 18, 1, 6480, 900},
    {"PTA", 25, 27, 1, 7500, 900},  {"CPO", 9, 19, 1, 8520, 1200},   {"MUN", 10, 20, 2, 120, 3000},
    {"PRO", 11, 21, 2, 3240, 2400}, {"TEL", 12, 22, 2, 5760, 1500},  {"EMAIL", 13, 23, 2, 7380, 2400},
};
constexpr int kFilaEtiqueta[] = {420, 1020, 1620};
constexpr int kBanco = 450;  // the bank row's height
constexpr int kAltoFrame = 2900;
constexpr int kAncho = 10200;

template <typename T>
T* nombrar(T* control, const char* nombre, int indice) {
    control->setObjectName(QString::fromLatin1(nombre));
    control->setProperty("Index", indice);
    return control;
}

}  // namespace

F_PERSONAS::F_PERSONAS(VARGLOBAL& p_Globales, QWidget* parent) : QDialog(parent), g(p_Globales) {
    setObjectName(QStringLiteral("F_PERSONAS"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    crearControles();
    // The signal covers the whole application and may name a widget inside a ctlTextBox, so the
    // handler climbs the parents to the first ctlTextBox and acts if that one belongs to this
    // window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget*) {
        for (QWidget* w = antes; w; w = w->parentWidget()) {
            if (auto* caja = qobject_cast<ctlTextBox*>(w)) {
                if (caja->window() == this) txt_LostFocus(caja->property("Index").toInt());
                return;
            }
        }
    });
}

F_PERSONAS::~F_PERSONAS() {
    // The focus leaves the boxes while the base class tears the children down:
    // the handler must not run on a window that is no longer an F_PERSONAS.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Labels are found by their Index property: 0 to 11 for the taxpayer's captions, 30 to 41 for the
// representative's, 25 and 26 for the block titles and 20 for the bank. An unused index gives a
// null pointer.
QLabel* F_PERSONAS::lbl(int i) const {
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("lbl")))
        if (l->property("Index").toInt() == i) return l;
    return nullptr;
}

void F_PERSONAS::crearControles() {
    setFixedSize(Twips::aPixeles(kAncho, 6325));
    const char* etiquetas[] = {"NIF_", "Apellidos y nombre_", "Domicilio Fiscal:", "Nº portal_", "Escalera_", "Piso_",
                               "Puerta_", "Cod.Postal_", "Municipio_", "Provincia_", "Teléfono_", "e-mail_"};
    for (int bloque = 1; bloque <= 2; ++bloque) {
        // The second block starts at 120 + 2900 + 120 = 3140 and, having no bank row, is 2900 -
        // 450 = 2450 high. It ends at 5590, above the buttons at 5740.
        const int y = bloque == 1 ? 120 : 120 + kAltoFrame + 120;
        const int alto = bloque == 1 ? kAltoFrame : kAltoFrame - kBanco;
        m_fra[bloque] = nombrar(new QGroupBox(this), "fra", bloque);
        m_fra[bloque]->setGeometry(twips(120, y, kAncho - 240, alto));
        auto* titulo = nombrar(new QLabel(QStringLiteral("_"), m_fra[bloque]), "lbl", bloque == 1 ? 26 : 25);
        titulo->setGeometry(twips(120, 90, 4000, 260));
        QFont negrita = titulo->font();
        negrita.setBold(true);
        titulo->setFont(negrita);
        for (int k = 0; k < 12; ++k) {
            const Caja& c = kCajas[k];
            const int indice = bloque == 1 ? c.contribuyente : c.representante;
            auto* etiqueta =
                nombrar(new QLabel(QString::fromUtf8(etiquetas[k]), m_fra[bloque]), "lbl", bloque == 1 ? k : 30 + k);
            etiqueta->setGeometry(twips(c.x, kFilaEtiqueta[c.fila], c.ancho, 220));
            // The Index property and the position in m_txt are the same number; the focus handler
            // relies on that to find the box again.
            m_txt[indice] = nombrar(new ctlTextBox(m_fra[bloque]), "txt", indice);
            m_txt[indice]->setGeometry(twips(c.x, kFilaEtiqueta[c.fila] + 220, c.ancho, 315));
        }
    }
    auto* banco = nombrar(new QLabel(QStringLiteral("Datos bancarios_"), m_fra[1]), "lbl", 20);
    banco->setGeometry(twips(120, 2220, 4000, 220));
    // Left edges and widths of the four bank boxes. They take the strip below the last row, which
    // ends at 1620 + 220 + 315 = 2155, and so can be cut off when there are no bank details.
    const int bx[] = {120, 1040, 1960, 2580}, bw[] = {800, 800, 500, 1700};
    for (int i = 0; i < 4; ++i) {
        m_txt[i] = nombrar(new ctlTextBox(m_fra[1]), "txt", i);
        m_txt[i]->setGeometry(twips(bx[i], 2440, bw[i], 315));
    }
    const char* botones[] = {"&Aceptar_", "&Cancelar_"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = nombrar(new QPushButton(QString::fromUtf8(botones[i]), this), "cmd", i);
        m_cmd[i]->setGeometry(twips(kAncho - 2600 + i * 1250, 5740, 1115, 435));
        m_cmd[i]->setAutoDefault(false);
    }
    // Tab order: the taxpayer in row order, the bank, then the representative.
    QWidget* anterior = nullptr;
    // Links each control to the one before it; setTabOrder works on pairs, so the calls have to
    // follow the wanted sequence.
    auto encadenar = [&](QWidget* w) {
        if (anterior) setTabOrder(anterior, w);
        anterior = w;
    };
    for (const Caja& c : kCajas) encadenar(m_txt[c.contribuyente]);
    for (int i = 0; i < 4; ++i) encadenar(m_txt[i]);
    for (const Caja& c : kCajas) encadenar(m_txt[c.representante]);
    encadenar(m_cmd[0]);
    encadenar(m_cmd[1]);
    connect(m_cmd[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(m_cmd[1], &QPushButton::clicked, this, [this] { reject(); });
    // Placed last because the filter goes to the children that exist at this point.
    InstalarEnterComoTab(this);
}

void F_PERSONAS::Inicializar(IEscrito* p_objClase, const QString& p_strObjeto, const QString& p_strIdioma,
                             bool p_booAlta, const QString& p_strConPer, const QString& p_strConRep,
                             const QString& p_strConMod, const QString& p_strNombre, const QString& p_strCabPer,
                             const QString& p_strCabRep, bool p_booDatosBancarios,
                             const vb::CollectionPtr& p_colRecurrente, const vb::CollectionPtr& p_colRepresentante) {
    ui::trapErrorsVoid(QStringLiteral("Inicializar"), [&] {
        // Kept as a bare pointer and used until the window has stored its data; the caller must
        // keep the object alive that long.
        m_clase = p_objClase;
        m_objeto = p_strObjeto;
        m_idioma = p_strIdioma;
        m_alta = p_booAlta;
        m_conPer = p_strConPer;
        m_conRep = p_strConRep;
        m_conMod = p_strConMod;
        m_pantalla = p_strNombre;
        m_cabPer = p_strCabPer;
        m_cabRep = p_strCabRep;
        m_bancarios = p_booDatosBancarios;
        // A null collection becomes an empty one, so the later Count() tests need no null check.
        m_recurrente = p_colRecurrente ? p_colRecurrente : vb::Collection::create();
        m_representante = p_colRepresentante ? p_colRepresentante : vb::Collection::create();
    });
}

void F_PERSONAS::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // A second load would overwrite the boxes and, without bank details, shrink the window by
    // another 450 twips.
    if (m_cargada) return;
    m_cargada = true;
    Cargar();
}

void F_PERSONAS::Cargar() {
    auto paso = [](auto&& cuerpo) { ui::trapErrorsVoid(QStringLiteral("Form Load"), cuerpo); };
    paso([&] { g.objGestorPantallas->Definicion(m_pantalla)->booInicializarPantalla(this, m_idioma, false); });
    // The interface prepared here is the one booMEM_PAN and booPAN_MEM ask for later by the same
    // screen name.
    paso([&] { g.objGestorPantallas->InicializarInterfaz(this, *g.objGestorObjetos, m_pantalla, m_idioma); });
    paso([&] {
        // Without bank details their strip is taken out: the first frame goes from 2900 to 2450,
        // the second frame and the buttons move up by 450, and the window goes from 6325 to 5875
        // twips.
        if (m_bancarios) return;
        const int menos = Twips::aPixeles(kBanco);
        m_fra[1]->resize(m_fra[1]->width(), m_fra[1]->height() - menos);
        for (QWidget* w : {static_cast<QWidget*>(m_fra[2]), static_cast<QWidget*>(m_cmd[0]), static_cast<QWidget*>(m_cmd[1])})
            w->move(w->x(), w->y() - menos);
        setFixedHeight(height() - menos);
    });
    paso([&] {
        lbl(20)->setVisible(m_bancarios);
        // The boxes are hidden, not removed, so their places in m_txt remain valid.
        for (int i = 0; i < 4; ++i) m_txt[i]->setVisible(m_bancarios);
    });
    booMEM_PAN();
}

void F_PERSONAS::booMEM_PAN() {
    ui::trapErrorsVoid(QStringLiteral("MEM->PAN"), [&] {
        // A taxpayer supplied by the caller fixes the NIF, whether the writ is new or read back.
        if (m_recurrente->Count() > 0) m_txt[4]->Enabled(false);
        // On the first time the boxes are filled from the persons the caller supplied, if there
        // are any; afterwards the data come from the class through booBAS_MEM.
        if (m_clase->booPrimeraVez()) {
            if (m_recurrente->Count() > 0) CargarDatosPersona(false);
            if (m_representante->Count() > 0) CargarDatosPersona(true);
            return;
        }
        auto datos = vb::Collection::create();
        m_clase->booBAS_MEM(datos);
        g.objGestorPantallas->Interfaz(m_pantalla)->booMEM_PAN(this, datos, *g.objGestorObjetos, m_idioma);
    });
}

void F_PERSONAS::CargarDatosPersona(bool p_booRepresentante) {
    ui::trapErrorsVoid(QStringLiteral("Cargar datos persona"), [&] {
        const auto valores = p_booRepresentante ? m_representante : m_recurrente;
        const QString prefijo = p_booRepresentante ? m_cabRep : m_cabPer;
        // The collection is read by the bare key, while the screen property carries the block's
        // prefix before it.
        for (const char* clave : {"NIF", "NOM", "VIA", "NUM", "PISO", "CPO", "MUN", "PRO", "TEL", "EMAIL", "ESC", "PTA"})
            PRINCIPAL::MostrarValor(g, this, prefijo + QString::fromLatin1(clave), valores->Item(clave).toString(),
                                    m_pantalla, m_objeto, true, false);
    });
}

// Form shown in the box: a text worth 0, such as an empty or non-numeric one, empties it, and one
// shorter than 5 characters goes through strAlinCadenaDer with width 5 and "0" as filler.
QString F_PERSONAS::strCodigoPostalCaja(const QString& p_strValor) {
    if (vb::Val(p_strValor) == 0) return QString();
    if (p_strValor.size() < 5) return General().strAlinCadenaDer(p_strValor, 5, QStringLiteral("0"));
    return p_strValor;
}

QString F_PERSONAS::strCodigoPostalMemoria(const QString& p_strValor) {
    if (p_strValor.isEmpty()) return p_strValor;
    QString valor = p_strValor;
    const double numero = vb::Val(valor);
    // A value below 10 is rewritten as a zero and its digit, and zeros are then added on the right
    // up to 5: "00008" gives 8, then "08", then "08000". A code of 5 characters worth 10 or more
    // stays as it is, and an empty one has already been returned.
    if (numero < 10) valor = QStringLiteral("0") + QString::number(qint64(numero));
    while (valor.size() < 5) valor += QLatin1Char('0');
    return valor;
}

void F_PERSONAS::txt_LostFocus(int p_intIndex) {
    ui::trapErrorsVoid(QStringLiteral("txt lost focus"), [&] {
        ctlTextBox* caja = m_txt[p_intIndex];
        // Boxes 4 and 14 are the NIFs, 9 and 19 the postal codes, for the taxpayer and the
        // representative; the rest keep their text as typed.
        if (p_intIndex == 4 || p_intIndex == 14) {
            clsValNIF nif;
            nif.booAutoFormato(true);
            nif.strValor(caja->Text());
            // The value is read back from the object, so the box shows the form it gives to the
            // NIF.
            caja->Text(nif.strValor());
        } else if (p_intIndex == 9 || p_intIndex == 19) {
            caja->Text(strCodigoPostalCaja(caja->Text()));
        }
    });
}

void F_PERSONAS::booPAN_MEM(const vb::CollectionPtr& p_colDatos) {
    ui::trapErrorsVoid(QStringLiteral("PAN->MEM"), [&] {
        auto objeto = vb::Collection::create();
        m_clase->booNuevo(objeto);
        // The new object goes in under m_objeto before the screen is read, because
        // FormatearCodigoPostal, Aceptar and GuardarPersona look it up by that key.
        p_colDatos->Add(objeto, m_objeto);
        g.objGestorPantallas->Interfaz(m_pantalla)->booPAN_MEM(this, p_colDatos, *g.objGestorObjetos, m_idioma);
        // Comes after the boxes have been copied, since the copy would otherwise put the box's
        // form back.
        FormatearCodigoPostal(p_colDatos, m_cabPer + QStringLiteral("CPO"));
        FormatearCodigoPostal(p_colDatos, m_cabRep + QStringLiteral("CPO"));
    });
}

void F_PERSONAS::FormatearCodigoPostal(const vb::CollectionPtr& p_colDatos, const QString& p_strPropiedad) {
    ui::trapErrorsVoid(QStringLiteral("Formatear código postal"), [&] {
        const auto objeto = p_colDatos->collection(m_objeto);
        // Starts as an empty string, which strCodigoPostalMemoria returns unchanged.
        QVariant valor = QString();
        g.objGestorObjetos->RecuperarValor(m_objeto, p_strPropiedad, valor, objeto);
        g.objGestorObjetos->AsignarValor(m_objeto, p_strPropiedad, strCodigoPostalMemoria(valor.toString()), objeto);
    });
}

void F_PERSONAS::Aceptar() {
    ui::trapErrorsVoid(QStringLiteral("cmd_Click"), [&] {
        auto datos = vb::Collection::create();
        booPAN_MEM(datos);
        QString campo;
        bool valido = false;
        try {
            valido = m_clase->booValidar(datos->collection(m_objeto), m_idioma, campo, m_pantalla);
        } catch (...) {
            // An exception while validating counts as not valid, so nothing is stored.
            valido = false;
        }
        if (valido) {
            // When storing fails the window stays open with its boxes as they were, and the user
            // can try again.
            if (GuardarPersona(datos)) accept();
            return;
        }
        // The validation names the field at fault in campo; if it names none, the focus is left
        // where it is.
        if (!campo.trimmed().isEmpty()) g.objGestorPantallas->Enfocar(m_objeto, campo, this, m_pantalla);
    });
}

// The return value says whether the look-up worked, and p_booExiste whether a row was found.
// Keeping them apart prevents a failed query from passing for a new person.
bool F_PERSONAS::booExistePersona(const QString& p_strNif, bool& p_booExiste) {
    return ui::trapErrors(QStringLiteral("Existe persona"), false, [&] {
        auto filas = vb::Collection::create();
        if (!g.objBDEscritura->booRecuperarDatosSQL(
                SentenciaSQL(QStringLiteral("SELECT NOMBRE FROM DA_PERSONAS WHERE NIF = ?"), {p_strNif}), filas))
            return false;
        p_booExiste = filas->Count() > 0;
        return true;
    });
}

// The persons and the writ row are stored together or not at all: a person
// row is shared by every writ of that NIF and must not change for a writ row
// that is then not written.
bool F_PERSONAS::GuardarPersona(const vb::CollectionPtr& p_colDatos) {
    const auto db = g.objBDEscritura->Dtb();
    // Remembered so that it can be put back if nothing is stored, and the next attempt starts from
    // the same state.
    const bool primeraVez = m_clase->booPrimeraVez();
    bool guardado = false;
    // What fails inside the transaction (the statements' generation, their
    // stores) is told once it has been committed or rolled back: the dialog
    // layer keeps the boxes until then.
    try {
        // Both NIFs are read before the transaction opens, and start as empty strings.
        QVariant con = QString(), rep = QString();
        ui::trapErrorsVoid(QStringLiteral("Recuperar NIFs"), [&] {
            const auto objeto = p_colDatos->collection(m_objeto);
            g.objGestorObjetos->RecuperarValor(m_objeto, m_cabPer + QStringLiteral("NIF"), con, objeto);
            g.objGestorObjetos->RecuperarValor(m_objeto, m_cabRep + QStringLiteral("NIF"), rep, objeto);
        });
        db->BeginTrans();
        auto persona = [&](const QString& nif, const QString& conexion) {
            bool existe = false;
            // A failed look-up is said in its box and stores nothing.
            if (!booExistePersona(nif, existe)) return false;
            // A person without a row is stored as new and one with a row as existing: !existe
            // stands where the writ's own call passes m_alta.
            return m_clase->booMEM_BAS(p_colDatos, m_idioma, conexion, !existe, true);
        };
        // The chain stops at the first failure: the taxpayer, then the representative, then the
        // writ. A blank representative NIF counts as done, so a writ without a representative is
        // still stored.
        guardado = persona(con.toString(), m_conPer) &&
                   (rep.toString().trimmed().isEmpty() || persona(rep.toString(), m_conRep)) &&
                   m_clase->booMEM_BAS(p_colDatos, m_idioma, m_conMod, m_alta, false);
    } catch (...) {
        guardado = false;
        try {
            // The exception may have come from BeginTrans itself, so the roll-back depends on a
            // transaction being open. The closing block below makes the same test and then finds
            // none.
            if (db->inTransaction()) db->Rollback();
        } catch (...) {
        }
        // The inner try has ended, so the current exception is again the one that stopped the
        // storing.
        ui::reportCurrentException(QStringLiteral("Guardar persona"));
    }
    try {
        if (guardado) {
            // A commit that throws goes to the handler below, which rolls back what is still open
            // and reports the data as not stored.
            db->CommitTrans();
        } else {
            if (db->inTransaction()) db->Rollback();
            // Puts the class back to its state before the attempt, as the database has been.
            m_clase->booPrimeraVez(primeraVez);
        }
    } catch (...) {
        guardado = false;
        try {
            if (db->inTransaction()) db->Rollback();
        } catch (...) {
        }
        m_clase->booPrimeraVez(primeraVez);
    }
    // Set on both outcomes, so a failed retry cannot leave an earlier True behind.
    booAceptar = guardado;
    return guardado;
}
