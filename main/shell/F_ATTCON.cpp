/*
 * Shows captions, addresses and pictures in one of two languages and opens the address that a
 * click stands for. The constructor lays out controls without text from kLugares; the first show
 * registers the fixed texts of kTextos together with the telephones and addresses taken from the
 * settings, and then applies them to the window. A click reads its address back from the caption
 * of a LblDat control, so the captions must be loaded before Pulsar has anything to open.
 * strIdioma and strFicheroINI therefore have to be set before that load.
 */
#include "main/shell/F_ATTCON.h"

#include "common/B_API.h"
#include "common/ControlesFormulario.h"
#include "common/clsGesMsgSencillo.h"
#include "main/shell/Emblema.h"
#include "platform/ui/dialogs.h"
#include "platform/win/profile.h"
#include "platform/win/shell.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

const QString kPantalla = QStringLiteral("F_ATTCON");

// A label or picture that reports its clicks to the window.
class Pulsable : public QLabel {
public:
    Pulsable(QWidget* padre, std::function<void()> alPulsar) : QLabel(padre), m_alPulsar(std::move(alPulsar)) {}

protected:
    // QLabel has no clicked signal, so the press itself is the click: the callback runs on the
    // left button going down, after the base class has handled the event. An empty callback is
    // skipped.
    void mousePressEvent(QMouseEvent* e) override {
        QLabel::mousePressEvent(e);
        if (e->button() == Qt::LeftButton && m_alPulsar) m_alPulsar();
    }

private:
    std::function<void()> m_alPulsar;
};

// One caption in both languages. The texts are UTF-8 and must be read with fromUtf8; the control
// names are plain ASCII.
struct Texto {
    const char* control;
    int indice;
    const char* cas;
    const char* eus;
};

// LblDat 2, 3, 6, 7, 15, 16 and 17 have no row here although kLugares places them: their texts
// depend on the settings and are added by CargarMensajesPantalla.
const Texto kTextos[] = {
    {"", 0, "Atención a consultas", "Kontsulten argibideak"},
    {"Lbl", 0,
     "Si desea realizar alguna consulta sobre temas fiscales relacionados con el impuesto, o específicos sobre el "
     "funcionamiento del programa, le rogamos utilice cualquiera de las opciones abajo indicadas.",
     "Zergarekin zerikusia duten gaiei edo programaren funtzionamendu zehatzari buruzko kontsultaren bat egin nahi "
     "baduzu, jarraian adierazten diren bideetarik edozein erabiltzea erregutzen dizugu"},
    {"Lbl", 1, "(*) Costo de la llamada compartido", "(*) Deiaren kostua banatua"},
    {"Lbl", 2, "Teléfono", "Telefonoa"},
    {"Lbl", 3, "Consultas, quejas y sugerencias", "Kontsultak, kexak eta iradokizunak"},
    {"Lbl", 4, "Fiscales (Relacionadas con el impuesto)", "Fiskalak (Zergari buruzkoak)"},
    {"Lbl", 5, "Horario de invierno", "Neguko ordutegia"},
    {"Lbl", 6, "Formulario Web", "Web inprimakia"},
    {"Lbl", 7, "Técnicas (Funcionamiento del programa)", "Teknikoak (Programaren funtzionamendua)"},
    {"Lbl", 9, "Horario de invierno", "Neguko ordutegia"},
    {"Lbl", 10, "e-mail", "e-mail"},
    {"Lbl", 11, "Teléfono", "Telefonoa"},
    {"Lbl", 12, "Horario de verano", "Udako ordutegia"},
    {"Lbl", 13, "Horario de verano", "Udako ordutegia"},
    {"Lbl", 14, "Enlaces Web:", "Web estekak:"},
    {"Lbl", 15, "Acceso a la Web del Departamento de Hacienda y Finanzas",
     "Ogasun eta Finantza Sailaren webgunera sarbidea"},
    {"Lbl", 16, "Acceso a la Web de Información Tributaria", "Zerga Informazioa webgunera sarbidea"},
    {"Lbl", 17, "Información detallada de horarios y teléfonos", "Ordutegiei eta telefonoei buruzko informazio xehatua"},
    {"LblDat", 0, "De lunes a viernes  8:30h. a 19:00h.", "Astelehenetik ostiralera 8:30etatik 19:00etara"},
    {"LblDat", 4, "De lunes a jueves 7:30h. a 19:00h. Los viernes de 7:30h a 15:00h",
     "Astelehenetik ostegunera 7:30etatik 19:00etara. Ostiraletan 7:30etatik a 15:00etara"},
    {"LblDat", 8, "De lunes a viernes 8:30h. a 14:30h.", "Astelehenetik ostiralera 8:30etatik 14:30etara"},
    {"LblDat", 9, "De lunes a viernes 7:30h. a 14:30h.", "Astelehenetik ostiralera 7:30etatik 14:30etara"},
    {"LblDat", 11,
     "(**) Desde las 15:00h del viernes a las 15:00h del sábado sus llamadas quedarán registradas para ser atendidas "
     "el lunes",
     "(**) Ostiraleko 15:00etatik larunbateko 15:00etara erregistratuta geratuko dira zure deiak astelehenean "
     "erantzunak jasotzeko"},
};

// Where each control stands: row and column of the grid.
struct Lugar {
    const char* control;
    int indice;
    int fila;
    // Counted among the text columns, 0 or 1. The constructor adds one because grid column 0 holds
    // the pictures, so {"LblDat", 2, 2, 1} lands in row 2, grid column 2.
    int columna;
};

const Lugar kLugares[] = {
    {"Lbl", 0, 0, 0},     {"Lbl", 4, 1, 0},     {"Lbl", 2, 2, 0},     {"LblDat", 2, 2, 1},  {"Lbl", 5, 3, 0},
    {"LblDat", 0, 3, 1},  {"Lbl", 12, 4, 0},    {"LblDat", 8, 4, 1},  {"Lbl", 3, 5, 0},     {"Lbl", 6, 6, 0},
    {"LblDat", 3, 6, 1},  {"Lbl", 7, 7, 0},     {"Lbl", 11, 8, 0},    {"LblDat", 6, 8, 1},  {"Lbl", 9, 9, 0},
    {"LblDat", 4, 9, 1},  {"Lbl", 13, 10, 0},   {"LblDat", 9, 10, 1}, {"Lbl", 10, 11, 0},   {"LblDat", 7, 11, 1},
    {"LblDat", 11, 12, 0}, {"Lbl", 1, 13, 0},   {"Lbl", 14, 14, 0},   {"Lbl", 15, 15, 0},   {"LblDat", 15, 15, 1},
    {"Lbl", 16, 16, 0},   {"LblDat", 16, 16, 1}, {"Lbl", 17, 17, 0},  {"LblDat", 17, 17, 1},
};

}  // namespace

F_ATTCON::F_ATTCON(QWidget* padre) : QDialog(padre) {
    setObjectName(kPantalla);
    auto* rejilla = new QGridLayout(this);
    for (const Lugar& l : kLugares) {
        const QString nombre = QString::fromLatin1(l.control);
        // The name and index are captured by value, since the loop's variables are gone by the
        // time a click arrives.
        auto* etiqueta = new Pulsable(this, [this, nombre, i = l.indice] { Pulsar(nombre, i); });
        Emblema::nombrar(etiqueta, nombre, l.indice);
        etiqueta->setWordWrap(true);
        // The introduction, the links heading and the (**) footnote are long or stand alone in
        // their row, so they span both text columns; the other labels keep to one.
        const bool ancho = nombre == QLatin1String("Lbl") && (l.indice == 0 || l.indice == 14);
        if (ancho || (nombre == QLatin1String("LblDat") && l.indice == 11)) {
            rejilla->addWidget(etiqueta, l.fila, 1, 1, 2);
        } else {
            rejilla->addWidget(etiqueta, l.fila, l.columna + 1);
        }
        // Only the LblDat controls that Pulsar opens are made to look like links; keep this
        // condition in step with the one there. The captions Lbl 3, 15, 16 and 17 also react to a
        // click, but keep their plain look.
        if (nombre == QLatin1String("LblDat") && (l.indice == 3 || l.indice == 7 || l.indice >= 15)) {
            etiqueta->setCursor(Qt::PointingHandCursor);
            etiqueta->setStyleSheet(QStringLiteral("color: #1f5fa8; text-decoration: underline;"));
        }
    }
    for (int indice : {0, 1, 15, 16, 17}) {
        auto* imagen = new Pulsable(this, [this, indice] { Pulsar(QStringLiteral("img"), indice); });
        Emblema::nombrar(imagen, QStringLiteral("img"), indice);
        imagen->setPixmap(Emblema::pixmap(indice <= 1 ? 40 : 20));
        imagen->setCursor(Qt::PointingHandCursor);
        // Pictures 0 and 1 head the two blocks at rows 0 and 5 (indice * 5); 15, 16 and 17 use
        // their index as the row, which is where kLugares puts the link of the same index.
        rejilla->addWidget(imagen, indice <= 1 ? indice * 5 : indice, 0, Qt::AlignTop);
    }
    for (int i = 0; i < 4; ++i) {
        auto* linea = new QFrame(this);
        Emblema::nombrar(linea, QStringLiteral("Line1"), i);
        linea->setFrameShape(QFrame::HLine);
        rejilla->addWidget(linea, 18 + i, 0, 1, 3);
        // Only the first of the four lines is seen. The others are hidden explicitly, so showing
        // the window does not bring them up, yet they still exist under their name and index.
        linea->setVisible(i == 0);
    }
    rejilla->setColumnMinimumWidth(1, 260);
    rejilla->setColumnMinimumWidth(2, 320);
}

// Defined here because m_textos is a unique_ptr to a class the header only declares; destroying it
// needs the full type, which is included above.
F_ATTCON::~F_ATTCON() = default;

// Falls back to the default when no settings file is given, or when the value read is empty or
// only blanks.
QString F_ATTCON::dato(const char* clave, const char* defecto) const {
    const QString valor = strFicheroINI.isEmpty()
                              ? QString()
                              : win::profile::readString(strFicheroINI, QStringLiteral("Contactos"),
                                                         QString::fromLatin1(clave)).trimmed();
    return valor.isEmpty() ? QString::fromUtf8(defecto) : valor;
}

void F_ATTCON::showEvent(QShowEvent* e) {
    // The load happens before the window appears, and once only. A caller that changes strIdioma
    // or strFicheroINI afterwards must call CargarMensajesPantalla itself.
    if (!m_cargada) CargarMensajesPantalla();
    QDialog::showEvent(e);
}

void F_ATTCON::CargarMensajesPantalla() {
    // Set before the work, so a load that ends in an error is not repeated at the next show.
    m_cargada = true;
    ui::trapErrorsVoid(QStringLiteral("CargarMensajesPantalla"), [&] {
        // A fresh object on each load, so texts registered for an earlier language or settings
        // file are dropped with the old one.
        m_textos = std::make_unique<clsGesMsgSencillo>();
        m_textos->strIdioma(strIdioma);
        auto agregar = [&](const char* control, int indice, const QString& cas, const QString& eus) {
            m_textos->booAgregarMensajePantalla(kPantalla, QString::fromLatin1(control), indice, cas, eus);
        };
        for (const Texto& t : kTextos) agregar(t.control, t.indice, QString::fromUtf8(t.cas), QString::fromUtf8(t.eus));
        // The marks refer to the footnotes in Lbl 1 (*) and LblDat 11 (**). They are appended
        // here, so the settings hold the bare number.
        const QString telFiscal = dato("TelefonoFiscal", "900 000 001") + QStringLiteral(" (*)");
        const QString telTecnico = dato("TelefonoTecnico", "900 000 002") + QStringLiteral(" (*) (**)");
        const QString correo = dato("Correo", "consultas130@example.org");
        agregar("LblDat", 2, telFiscal, telFiscal);
        agregar("LblDat", 6, telTecnico, telTecnico);
        agregar("LblDat", 3, dato("FormularioCas", "www.example.org/es/consultas"),
                dato("FormularioEus", "www.example.org/eu/kontsultak"));
        // The blank before the bracket matters: Pulsar cuts the caption there to get the address
        // back.
        agregar("LblDat", 7, correo + QStringLiteral(" (recomendado)"), correo + QStringLiteral(" (gomendatua)"));
        const QString hacienda = dato("WebHacienda", "www.example.org");
        agregar("LblDat", 15, hacienda, hacienda);
        agregar("LblDat", 16, dato("WebTributosCas", "www.example.org/es/tributos"),
                dato("WebTributosEus", "www.example.org/eu/zergak"));
        agregar("LblDat", 17, dato("HorariosCas", "www.example.org/es/horarios"),
                dato("HorariosEus", "www.example.org/eu/ordutegiak"));
        // Comes last, when the fixed and the configured texts have both been registered.
        m_textos->Pantalla_CargarMensajes(this, kPantalla);
    });
}

// Maps the control clicked to the LblDat that holds the address. LblDat 16, Lbl 16 and img 16 all
// lead to 16; img 0 and 1 lead to 17, the detailed timetable; LblDat 7 is the e-mail. Anything
// else, such as Lbl 2, leaves destino at -1 and does nothing.
void F_ATTCON::Pulsar(const QString& control, int indice) {
    ui::trapErrorsVoid(QStringLiteral("Etiqueta_Click"), [&] {
        const bool enlace = indice == 3 || indice == 15 || indice == 16 || indice == 17;
        int destino = -1;
        if (control == QLatin1String("LblDat") && (enlace || indice == 7)) destino = indice;
        else if (control == QLatin1String("Lbl") && enlace) destino = indice;
        else if (control == QLatin1String("img")) destino = indice <= 1 ? 17 : indice;
        if (destino < 0) return;
        // The address comes from what is on screen, so it already follows the language and the
        // settings in use.
        const QString caption =
            ControlesFormulario::Caption(ControlesFormulario::Control(this, QStringLiteral("LblDat"), destino));
        // The scheme is added here, so web addresses in the settings are written without one. Only
        // index 7, the e-mail, goes on below.
        if (destino != 7) return Abrir(QStringLiteral("http://") + caption);
        // The annotation after the address is never part of it.
        QString direccion = caption;
        const int arroba = direccion.indexOf(QLatin1Char('@'));
        // Only a blank after the @ counts. In "ab@cd (recomendado)" the @ is at 2 and the blank at
        // 5, so left(5) keeps "ab@cd". Without an @ or a later blank the caption is used whole.
        const int blanco = arroba < 0 ? -1 : direccion.indexOf(QLatin1Char(' '), arroba);
        if (blanco >= 0) direccion = direccion.left(blanco);
        if (!direccion.trimmed().isEmpty()) Abrir(QStringLiteral("mailto:") + direccion);
    });
}

// An address that cannot be opened (no browser, no mail program) is told as
// every other opener failure is.
void F_ATTCON::Abrir(const QString& direccion) { B_API::booAbrirEnIdioma(direccion, strIdioma); }
