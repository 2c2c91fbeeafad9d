/*
 * Shows what a backup holds and asks whether to go on with it. Form_Load reads the column
 * definitions from strBDL into m_campos, then the summary rows from strBDE into m_datos;
 * LLenarLista draws the list from both, and a click on a heading sorts m_datos and draws it again.
 * Language, paths, queries and titles must be set before Form_Load, which reads them once. Closing
 * goes through done, which saves the list's configuration.
 */
#include "libs/backup/F_INFORME_CS.h"

#include "common/BFG_BAS.h"
#include "common/Twips.h"
#include "libs/backup/clsOrdenacion.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"

#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A negative `indice` leaves the control without an Index property, as for Line1 and LtCS.
// Position and size are given in twips and converted separately.
template <typename W>
W* colocar(W* w, QWidget* padre, const char* nombre, int indice, int x, int y, int ancho, int alto) {
    w->setParent(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    if (indice >= 0) w->setProperty("Index", indice);
    w->setGeometry(QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)));
    return w;
}

// The window's procedures that report with "Error" and where it happened.
void informar(const QString& procedimiento) {
    try {
        // Rethrows the exception being handled to learn its type, so this may be called only from
        // within a catch block: with no exception active, the program would terminate. Types other
        // than the two caught here pass on to the caller.
        throw;
    } catch (const vb::Error& e) {
        ui::msgBox(e.description() + QStringLiteral("\r\nen F_INFORME_CS.") + procedimiento + QStringLiteral(".\r\n"),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Error"));
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromLocal8Bit(e.what()) + QStringLiteral("\r\nen F_INFORME_CS.") + procedimiento +
                       QStringLiteral(".\r\n"),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Error"));
    }
}

// The first index is the language, Spanish then Basque; the second is the text number less one.
// Both rows must keep the same order, because callers ask for texts by fixed numbers.
const char* const kTextos[2][10] = {
    {"&Aceptar", "&Cancelar", "Informe de la Copia de Seguridad", "Copia de Seguridad",
     "Contenido de la Copia Seguridad", "Datos del Presentador", "Fecha de la Copia", "Nº Declarantes:",
     "Resumen de los Declarantes",
     "Al restaurar la copia de seguridad perderá todos los datos que tiene en el programa en este momento, siendo "
     "sustituidos por los de la copia de seguridad. ¿Desea continuar?"},
    {"&Onartu", "&Utzi", "Segurtasun-kopiaren txostena", "Segurtasun kopia", "Segurtasun-kopiaren edukia",
     "Aurkezlearen datuak", "Segurtasun-kopia data", "Aitortzaileen kop.:", "Aitortzaileen laburpena",
     "Segurtasun kopia berreskuratzen baduzu programan dituzun datu guztiak galduko dituzu eta haien ordez "
     "kopiakoak sartuko dituzu. Jarraitu nahi duzu?"},
};

}  // namespace

QString F_INFORME_CS::strTexto(int id) {
    // The hundreds choose the language and the remainder the text: 203 gives 2 and 3, so
    // kTextos[1][2], the Basque window title. Numbers such as 100, 111 or 300 fall outside the
    // table and raise error 326.
    const int base = id / 100, desplazamiento = id % 100;
    if ((base != 1 && base != 2) || desplazamiento < 1 || desplazamiento > 10)
        throw vb::Error(326, QStringLiteral("No se encontró el recurso con identificador '%1'.").arg(id));
    return QString::fromUtf8(kTextos[base - 1][desplazamiento - 1]);
}

// m_datos starts as an empty collection rather than null, so a heading can be clicked even when no
// rows could be loaded.
F_INFORME_CS::F_INFORME_CS(QWidget* padre) : QDialog(padre), m_datos(vb::Collection::create()) {
    setObjectName(QStringLiteral("F_INFORME_CS"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(Twips::aPixeles(7290, 6240));
    Fra = colocar(new QFrame, this, "Fra", 0, 0, 0, 7275, 5535);
    Fra->setAutoFillBackground(true);
    QPalette gris = Fra->palette();
    gris.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    Fra->setPalette(gris);
    // The captions reach the value labels: the Basque ones are longer than the designed widths.
    const int lbl[6][4] = {{165, 150, 2280, 210}, {150, 450, 2295, 195}, {165, 1635, 4500, 360},
                           {165, 1305, 2310, 195}, {165, 5220, 4500, 195}, {120, 840, 4425, 315}};
    for (int i = 0; i < 6; ++i) Lbl[i] = colocar(new QLabel, Fra, "Lbl", i, lbl[i][0], lbl[i][1], lbl[i][2], lbl[i][3]);
    QFont negrita = Lbl[5]->font();
    negrita.setBold(true);
    Lbl[5]->setFont(negrita);
    const int dato[3][4] = {{2475, 150, 4650, 210}, {2475, 450, 4650, 210}, {2505, 1290, 4620, 210}};
    for (int i = 0; i < 3; ++i) {
        LblDato[i] = colocar(new QLabel, Fra, "LblDato", i, dato[i][0], dato[i][1], dato[i][2], dato[i][3]);
        LblDato[i]->setAutoFillBackground(true);
        LblDato[i]->setBackgroundRole(QPalette::Base);
        LblDato[i]->setForegroundRole(QPalette::Text);
    }
    Line1 = colocar(new QFrame, Fra, "Line1", -1, 90, 1140, 7020, 15);
    Line1->setFrameShape(QFrame::HLine);
    LtCS = colocar(new QTreeWidget, Fra, "LtCS", -1, 165, 1920, 7020, 3225);
    for (int i = 0; i < 2; ++i) {
        Cmd[i] = colocar(new QPushButton, this, "Cmd", i, i == 0 ? 4485 : 5775, 5685, 1260, 405);
        Cmd[i]->setAutoDefault(false);
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    m_objLista.strNombre(QStringLiteral("LtCS"));
}

F_INFORME_CS::~F_INFORME_CS() = default;

void F_INFORME_CS::strIdioma(const QString& idioma) {
    m_strIdioma = idioma;
    // Text numbers are this base plus 1 to 10. Any language other than "E" gets the Spanish texts.
    m_intBaseTextos = idioma == u"E" ? 200 : 100;
}

void F_INFORME_CS::Form_Load() {
    ui::trapErrorsVoid(QStringLiteral("Load"), [&] {
        BooActivo = true;
        // The distance from the list's title to the list, measured before anything moves;
        // OcultarPresentador restores it after shifting both up.
        m_lngSeparacion = LtCS->y() - Lbl[2]->y();
        // The columns come first because the rows loaded below are laid out by m_campos. A false
        // result does not stop the loading.
        booInicializar(strBDL);
        auto bd = dao::DBEngine().OpenDatabase(strBDE, false, true);
        // The backup's database comes from outside.
        bd->DistrustSchema();
        booCargarPresentador(bd);
        booCargarDeclaraciones(bd);
        bd->Close();
    });
    // Placed outside the trapped block, so the window still gets its resizing and heading clicks
    // when the loading fails.
    m_objManejador.InicializarFormularioNormal(this);
    m_objManejador.AsignarControlAdaptable(Fra, true, true, false, false);
    m_objManejador.AsignarControlAdaptable(LtCS, true, true, false, false);
    m_objManejador.AsignarControlAdaptable(Cmd[0], false, false, true, true);
    m_objManejador.AsignarControlAdaptable(Cmd[1], false, false, true, true);
    m_objManejador.AsignarControlAdaptable(Lbl[4], false, false, false, true);
    // The header counts its sections from 0, LtCS_ColumnClick from 1.
    connect(LtCS->header(), &QHeaderView::sectionClicked, this, [this](int i) { LtCS_ColumnClick(i + 1); });
}

bool F_INFORME_CS::booInicializar(const QString& ruta) {
    return ui::trapErrors(QStringLiteral("Inicializar"), false, [&] {
        auto bd = dao::DBEngine().OpenDatabase(ruta, false, true);
        CargarMensajes();
        // The caller's titles replace the standard ones, so they are set after CargarMensajes; a
        // blank title keeps the standard text.
        if (!m_tituloLista.trimmed().isEmpty()) Lbl[2]->setText(m_tituloLista);
        if (!m_tituloNum.trimmed().isEmpty()) Lbl[4]->setText(m_tituloNum);
        bool bien = booCargarCampos(bd);
        m_objLista.strFicheroConfiguracion(strConfiguracion);
        m_objLista.Conectar(LtCS, true, false);
        for (const copias::clsCampoConsulta& c : std::as_const(m_campos))
            bien = m_objLista.booAgregarColumna(c.strTitulo, Twips::aPixeles(c.lngLongitud), c.lngColAlignment(), true,
                                                0) &&
                   bien;
        bd->Close();
        QString fichero;
        m_objLista.CargarConfiguracion(fichero);
        return bien;
    });
}

void F_INFORME_CS::CargarMensajes() {
    // Each text is set in its own try block: one that fails is reported and the others are still
    // set.
    const auto poner = [&](auto&& asignar) {
        try {
            asignar();
        } catch (...) {
            informar(QStringLiteral("CargarMensajes"));
        }
    };
    poner([&] { setWindowTitle(strTexto(m_intBaseTextos + 3)); });
    poner([&] { Cmd[0]->setText(strTexto(m_intBaseTextos + 1)); });
    poner([&] { Cmd[1]->setText(strTexto(m_intBaseTextos + 2)); });
    // Text offsets for Lbl[0] to Lbl[5], whose order differs from that of the texts: with base
    // 200, Lbl[3] takes text 206, "Aurkezlearen datuak".
    const int desplazamiento[6] = {4, 7, 9, 6, 8, 5};
    for (int i = 0; i < 6; ++i) poner([&] { Lbl[i]->setText(strTexto(m_intBaseTextos + desplazamiento[i])); });
}

bool F_INFORME_CS::booCargarCampos(const std::shared_ptr<dao::Database>& bd) {
    return ui::trapErrors(QStringLiteral("Cargar Campos"), false, [&] {
        auto filas = vb::Collection::create();
        // ORDEN decides more than the display: FormatearImportes and LtCS_ColumnClick match fields
        // and row values by position, so the order here has to agree with the columns of the
        // summary query.
        if (!BFG_BAS::booConsultaBaseDatos(bd, filas, QStringLiteral("SELECT * FROM ") + strNombre +
                                                          QStringLiteral(" ORDER BY ORDEN")))
            return false;
        bool bien = true;
        for (qsizetype i = 1; i <= filas->Count(); ++i) {
            copias::clsCampoConsulta campo;
            campo.strIdioma = m_strIdioma;
            // A definition that cannot be loaded is left out and makes the result false, but the
            // following ones are still read.
            if (!campo.booCargar(*filas->collection(i))) {
                bien = false;
                continue;
            }
            bool repetido = false;
            for (const copias::clsCampoConsulta& c : std::as_const(m_campos)) repetido = repetido || c.strNombre == campo.strNombre;
            // Names must be unique because FormatearImportes uses them as keys of the row it
            // builds. The first definition is kept and the repeated one reported.
            if (repetido) {
                ui::msgBox(vb::Error::standard(457).description(), ui::Icon::Information, ui::Buttons::OK,
                           QStringLiteral("Cargar Campos"));
                bien = false;
                continue;
            }
            m_campos.append(campo);
        }
        return bien;
    });
}

// Returns the name as the caller spelled it, or an empty string when it was not added. Queries are
// looked up here before their name is joined to any SQL text.
QString F_INFORME_CS::strConsulta(const QString& nombre) const {
    for (const QString& c : colConsultas)
        if (c.compare(nombre, Qt::CaseInsensitive) == 0) return c;
    return QString();
}

bool F_INFORME_CS::booCargarPresentador(const std::shared_ptr<dao::Database>& bd) {
    return ui::trapErrors(QStringLiteral("Cargar Presentador"), false, [&] {
        const QString q = strConsulta(QStringLiteral("RESUMEN_PRESENTADOR"));
        auto filas = vb::Collection::create();
        // The presenter is optional: without the query, or when it fails, its labels are hidden
        // and the list takes their place.
        if (q.trimmed().isEmpty() || !BFG_BAS::booConsultaBaseDatos(bd, filas, QStringLiteral("SELECT * FROM ") + q)) {
            OcultarPresentador();
            return false;
        }
        for (qsizetype i = 1; i <= filas->Count(); ++i) {
            const auto fila = filas->collection(i);
            // With several rows the last one stays shown; with none the label is left as it was.
            LblDato[2]->setText(vb::CStr(fila->Item(1)) + QStringLiteral("  ") + vb::CStr(fila->Item(2)));
        }
        return true;
    });
}

void F_INFORME_CS::OcultarPresentador() {
    LblDato[2]->setVisible(false);
    Lbl[3]->setVisible(false);
    Lbl[2]->move(Lbl[2]->x(), Lbl[3]->y());
    // In design twips the separation is 1920 - 1635 = 285. The title rises from 1635 to 1305, so
    // the list goes from 1920 to 1305 + 285 = 1590, and its height grows by 285.
    LtCS->setGeometry(LtCS->x(), Lbl[3]->y() + m_lngSeparacion, LtCS->width(), LtCS->height() + m_lngSeparacion);
}

bool F_INFORME_CS::booCargarDeclaraciones(const std::shared_ptr<dao::Database>& bd) {
    return ui::trapErrors(QStringLiteral("Cargar Declaraciones"), false, [&] {
        const QString q = strConsulta(QStringLiteral("RESUMEN_DECLARANTES"));
        // Unlike the presenter's query this one is required, so its absence is reported and
        // nothing is listed.
        if (q.trimmed().isEmpty()) {
            ui::msgBox(QStringLiteral("Falta la Consulta RESUMEN_DECLARANTES en la base de Datos"), ui::Icon::None,
                       ui::Buttons::OK, QStringLiteral("DO14_GCS"));
            return false;
        }
        auto filas = vb::Collection::create();
        if (!BFG_BAS::booConsultaBaseDatos(bd, filas, QStringLiteral("SELECT * FROM ") + q)) return false;
        LblDato[0]->setText(strRutaCs);
        const QFileInfo copia(strRutaCs);
        // Error 53 is "file not found". It is raised before the rows are kept, so the list stays
        // empty although the path is already shown.
        if (!copia.exists()) throw vb::Error::standard(53);
        LblDato[1]->setText(vb::CStr(QVariant(copia.lastModified())));
        // The count is appended to the text booInicializar left in the label, so this has to run
        // after it and only once per window.
        Lbl[4]->setText(Lbl[4]->text() + QLatin1Char(' ') + QString::number(filas->Count()));
        m_datos = filas;
        LLenarLista();
        return true;
    });
}

void F_INFORME_CS::LLenarLista() {
    try {
        m_objLista.Clear();
        bool importes = false;
        // Types beginning with "IM" mark amounts. Rows are rebuilt with formatted text only when
        // at least one such column exists; m_datos keeps the values as read, which is what sorting
        // works on.
        for (const copias::clsCampoConsulta& c : std::as_const(m_campos)) importes = importes || c.strTipo.left(2) == u"IM";
        for (qsizetype i = 1; i <= m_datos->Count(); ++i) {
            const vb::CollectionPtr fila = importes ? FormatearImportes(m_datos->collection(i)) : m_datos->collection(i);
            m_objLista.booAgregarFila(fila, QString(), QString(), false, QString(), importes);
        }
    } catch (...) {
        informar(QStringLiteral("LLenarLista"));
    }
}

vb::CollectionPtr F_INFORME_CS::FormatearImportes(const vb::CollectionPtr& fila) {
    auto nueva = vb::Collection::create();
    for (qsizetype i = 1; i <= m_campos.size(); ++i) {
        try {
            const copias::clsCampoConsulta& c = m_campos.at(i - 1);
            const QString valor = vb::CStr(fila->Item(i));
            // Val accepts only a point as the decimal sign, so commas are changed first: "1234,5"
            // becomes "1234.5", is read as 1234.5 and is shown with two decimals. The replacement
            // works on a copy, as `valor` itself is used for columns that are not amounts.
            nueva->Add(c.strTipo.left(2) == u"IM" ? vb::Format(vb::Val(QString(valor).replace(u',', u'.')),
                                                               QStringLiteral("##,##0.00"))
                                                  : valor,
                       c.strNombre);
        } catch (...) {
            informar(QStringLiteral("FormatearImportes"));
        }
    }
    return nueva;
}

void F_INFORME_CS::LtCS_ColumnClick(int columna) {
    try {
        if (columna < 1 || columna > m_campos.size()) return;
        bool descendente = false;
        // A second click on the same column sorts it downwards and forgets it, so a third sorts
        // upwards again. Clicking another column starts upwards.
        if (columna == m_lngUltimaColumna) {
            m_lngUltimaColumna = -1;
            descendente = true;
        } else {
            m_lngUltimaColumna = columna;
        }
        clsOrdenacion().Ordenar(*m_datos, m_campos.at(columna - 1).strTipo, qint16(columna), descendente);
        LLenarLista();
    } catch (...) {
        informar(QStringLiteral("LtCS_ColumnClick"));
    }
}

void F_INFORME_CS::Cmd_Click(int indice) {
    if (indice == 0) {
        // Accepting needs a Yes to the warning that present data will be replaced. A No also
        // closes the window, as rejected, and does not return to the report.
        booAceptar = ui::msgBox(strTexto(m_intBaseTextos + 10), ui::Icon::Information, ui::Buttons::YesNo,
                                strTexto(m_intBaseTextos + 3)) == ui::Answer::Yes;
        done(booAceptar ? QDialog::Accepted : QDialog::Rejected);
    } else {
        done(QDialog::Rejected);
    }
}

// Every way the window closes (a button, the close box) saves the column widths once.
void F_INFORME_CS::done(int resultado) {
    if (!m_guardado) {
        m_guardado = true;
        // A failure to save the configuration is ignored so that it cannot keep the window from
        // closing.
        try {
            QString fichero = strConfiguracion;
            m_objLista.GuardarConfiguracion(fichero);
        } catch (...) {
        }
        BooActivo = false;
    }
    QDialog::done(resultado);
}

void F_INFORME_CS::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    m_objManejador.Resize(this);
}
