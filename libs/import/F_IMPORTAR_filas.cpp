// Step 1's panel: one row per entity (name, four counters, a grid of its
// records) above the others row, and the grids' columns and rows.
#include "common/ControlesFormulario.h"
#include "common/Twips.h"

namespace CF = ControlesFormulario;
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/clsGesImportacion.h"
#include "libs/screens/FlexGrid.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/rounding.h"
#include "platform/vb/strings.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>

namespace {

// Entity rows take the indices from 0 up. This index marks the others row, which stays loaded when
// the entity rows are taken away and loaded anew.
constexpr int kOtros = 99;
// Compared with a grid's whole row count, title row included, before a record is added: at 500
// rows one more still goes in, and at 501 no more do.
constexpr int kMaxFilasGrid = 500;
const char* const kArraysFila[] = {"lblEntidad",    "lblProcesados",  "lblCorrectos", "lblErroneos",
                                   "lblRechazados", "shaRectangulo", "GrdEntidad"};

int top(QWidget* w) { return F_IMPORTAR::rectTwips(w).y(); }
int alto(QWidget* w) { return F_IMPORTAR::rectTwips(w).height(); }

}  // namespace

// The combo box counts from 0 and the manager's formats from 1, hence the + 1. A null format
// becomes an error here, so callers can use the result without checking it.
FtoImportacionPtr F_IMPORTAR::objFormatoElegido() const {
    const FtoImportacionPtr f = m_gestor->objFormato(m_cboFormato->currentIndex() + 1);
    if (!f) throw vb::Error::standard(vb::err::SubscriptOutOfRange);
    return f;
}

// Each array's element loaded at run time is made like element 0: size,
// left, font, look and grid settings; its top, visibility and caption are
// set by whoever loads it.
QWidget* F_IMPORTAR::CargarElemento(const QString& nombre, int indice) {
    // Loading an index twice is an error, so a control already there is never doubled or altered.
    if (control(nombre, indice)) throw vb::Error(360, QStringLiteral("El objeto ya está cargado"));
    QWidget* modelo = control(nombre, 0);
    if (!modelo) throw vb::Error::standard(vb::err::SubscriptOutOfRange);
    QWidget* nuevo = nullptr;
    // The order of these tests matters: a QLabel is also a QFrame, so the plain frame must be
    // tried last or labels would be copied as bare frames.
    if (auto* l = qobject_cast<QLabel*>(modelo)) {
        auto* copia = new QLabel(modelo->parentWidget());
        copia->setAlignment(l->alignment());
        copia->setFrameShape(l->frameShape());
        nuevo = copia;
    } else if (auto* g = qobject_cast<FlexGrid*>(modelo)) {
        auto* copia = new FlexGrid(modelo->parentWidget());
        copia->Cols(g->Cols());
        // The copy starts with the title row and one empty row however many rows element 0 holds
        // by now, since its records belong to another entity.
        copia->Rows(2);
        copia->FixedRows(g->FixedRows());
        for (int c = 0; c < g->Cols(); ++c) copia->ColWidth(c, g->ColWidth(c));
        nuevo = copia;
    } else if (auto* f = qobject_cast<QFrame*>(modelo)) {
        auto* copia = new QFrame(modelo->parentWidget());
        copia->setFrameShape(f->frameShape());
        nuevo = copia;
    } else {
        throw vb::Error::standard(vb::err::TypeMismatch);
    }
    m_controles.clear();  // the new control may come first among those of its name
    nuevo->setObjectName(nombre);
    nuevo->setProperty("Index", indice);
    nuevo->setFont(modelo->font());
    nuevo->setPalette(modelo->palette());
    nuevo->setAutoFillBackground(modelo->autoFillBackground());
    ponerTwips(nuevo, rectTwips(modelo));
    // An entity's grid is reached with Tab right after the grid of the row above.
    if (nuevo->focusPolicy() & Qt::TabFocus) {
        // Looks downwards for the nearest row that exists: for index 3 it tries 2, then 1, then 0.
        for (int antes = indice - 1; antes >= 0; --antes)
            if (QWidget* anterior = control(nombre, antes)) {
                setTabOrder(anterior, nuevo);
                break;
            }
    }
    nuevo->hide();
    return nuevo;
}

// Element 0 is the model for every later load, so it is never deleted. An index with no control is
// harmless, as deleting null does nothing, and the QPointer kept in m_controles turns null by
// itself.
void F_IMPORTAR::DescargarElemento(const QString& nombre, int indice) {
    if (indice == 0) return;
    delete control(nombre, indice);
}

// Loads one control of a row, shows it and sets its top and caption; left, width and height stay
// those copied from element 0. Any error is swallowed without a message, so a caller that needs
// the control afterwards has to check that it exists.
void F_IMPORTAR::CargarControl(const QString& nombre, int indice, int topTw, const QString& caption) {
    try {
        QWidget* c = CargarElemento(nombre, indice);
        c->show();
        QRect r = rectTwips(c);
        r.moveTop(topTw);
        ponerTwips(c, r);
        CF::Caption(c, caption);
    } catch (...) {
    }
}

// Searching by object name alone reaches every element of each array, the others row included,
// without knowing how many entity rows are loaded.
void F_IMPORTAR::InicializarContadores() {
    for (const char* nombre : {"lblRechazados", "lblProcesados", "lblCorrectos", "lblErroneos"})
        for (QWidget* w : findChildren<QLabel*>(QString::fromLatin1(nombre))) static_cast<QLabel*>(w)->setText("0");
}

// Rebuilds the panel in a fixed order: row 0 back to its base height, the others row under it, row
// 0 stretched to share the free space, old rows unloaded, then one row per entity. New rows copy
// the size of row 0, so its height must be final before any is loaded.
void F_IMPORTAR::CargarDatosImportar() {
    // Each step traps its own errors, so an entity that fails does not keep the following ones
    // from being loaded.
    const auto paso = [](auto&& cuerpo) { ui::trapErrorsVoid(QStringLiteral("Cargar Datos Importar"), cuerpo); };
    const auto mover = [this](QWidget* w, int nuevoTop) {
        QRect r = rectTwips(w);
        r.moveTop(nuevoTop);
        ponerTwips(w, r);
    };
    const auto crecer = [this](QWidget* w, int nuevoAlto) {
        QRect r = rectTwips(w);
        r.setHeight(nuevoAlto);
        ponerTwips(w, r);
    };
    const auto c = [this](const char* nombre, int i) { return control(QString::fromLatin1(nombre), i); };
    const qsizetype n = m_gestor->colEntidades->Count();

    // An earlier call may have stretched row 0 for another number of entities, so the sharing
    // below must start from the stored base heights.
    crecer(c("GrdEntidad", 0), m_lngAltoGrid);
    crecer(c("shaRectangulo", 0), m_lngAltoRectangulo);
    const int r0 = alto(c("shaRectangulo", 0));
    mover(c("shaRectangulo", kOtros), top(c("shaRectangulo", 0)) + r0 + 30);
    mover(c("lblEntidad", kOtros), top(c("shaRectangulo", kOtros)) + 50);
    mover(c("lblRechazados", kOtros), top(c("lblEntidad", kOtros)));

    // Height left for entity rows, in twips: from the top of row 0 to the bottom of the frame,
    // less the others row with its gap of 30 and a margin of 60.
    const int libre = alto(c("Fra", 1)) - top(c("shaRectangulo", 0)) - (alto(c("shaRectangulo", kOtros)) + 30) - 60;
    if (libre > 0) {
        double parte = libre;
        paso([&] {
            // With no entities the error is raised on purpose inside the step, which leaves parte
            // at the whole free height.
            if (n == 0) throw vb::Error::standard(vb::err::DivisionByZero);
            // Each row gives up 30 twips for the gap below it. With 3000 free and 3 entities, each
            // rectangle gets 1000 - 30 = 970.
            parte = vb::Round(double(libre) / double(n) - 30);
        });
        const int extra = int(vb::Round(parte - r0));
        // Rows only grow: when the share is not above the base height, they keep the base height.
        // With a base of 600 and a share of 970, extra is 370.
        if (extra >= 1) {
            crecer(c("shaRectangulo", 0), r0 + extra);
            crecer(c("GrdEntidad", 0), alto(c("GrdEntidad", 0)) + extra);
            mover(c("shaRectangulo", kOtros), top(c("shaRectangulo", kOtros)) + extra);
            mover(c("lblEntidad", kOtros), top(c("lblEntidad", kOtros)) + extra);
            mover(c("lblRechazados", kOtros), top(c("lblEntidad", kOtros)));
        }
    }

    // The entity labels tell which rows exist. The list is taken before the loop and each turn
    // deletes only controls of its own index, so the labels still to come stay valid.
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("lblEntidad"))) {
        const int i = l->property("Index").toInt();
        if (i == 0) continue;
        if (i == kOtros) {
            ctl<QLabel>(QStringLiteral("lblRechazados"), kOtros)->setText(QStringLiteral("0"));
            continue;
        }
        for (const char* nombre : kArraysFila) DescargarElemento(QString::fromLatin1(nombre), i);
    }

    // Measured after the stretching: a rectangle of 970 gives a step of 1000 from one row to the
    // next.
    const int pitch = alto(c("shaRectangulo", 0)) + 30;
    for (qsizetype k = 1; k <= n; ++k) {
        const int r = int(k - 1);
        paso([&] {
            const EntidadPtr e = m_gestor->objEntidad(k);
            // Row 0 exists since the window was built and is already in place, so only its texts
            // change.
            if (r == 0) {
                ctl<QLabel>(QStringLiteral("lblEntidad"), 0)->setText(e->strDescripcionPlural);
                for (const char* nombre : {"lblProcesados", "lblCorrectos", "lblErroneos", "lblRechazados"})
                    ctl<QLabel>(QString::fromLatin1(nombre), 0)->setText(QStringLiteral("0"));
            } else {
                CargarControl(QStringLiteral("lblEntidad"), r, top(c("lblEntidad", r - 1)) + pitch,
                              e->strDescripcionPlural);
                for (const char* nombre : {"lblProcesados", "lblCorrectos", "lblErroneos", "lblRechazados"})
                    CargarControl(QString::fromLatin1(nombre), r, top(c("lblEntidad", r)), QStringLiteral("0"));
                CargarControl(QStringLiteral("shaRectangulo"), r, top(c("shaRectangulo", r - 1)) + pitch, QString());
                // CargarControl shows whatever it loads. The rectangle is hidden again but keeps
                // its geometry, from which the next row's top is measured.
                if (QWidget* s = c("shaRectangulo", r)) s->hide();
                CargarControl(QStringLiteral("GrdEntidad"), r, top(c("GrdEntidad", r - 1)) + pitch, QString());
                // Each added row pushes the others row down by one step, so three entities push it
                // twice.
                mover(c("shaRectangulo", kOtros), top(c("shaRectangulo", kOtros)) + pitch);
                mover(c("lblEntidad", kOtros), top(c("lblEntidad", kOtros)) + pitch);
                mover(c("lblRechazados", kOtros), top(c("lblEntidad", kOtros)));
            }
            if (auto* grid = ctl<FlexGrid>(QStringLiteral("GrdEntidad"), r)) ConfigurarGrid(*grid, *e);
        });
    }
}

// A field without an item 13, or with one that cannot be read, counts as not showable instead of
// raising an error.
bool F_IMPORTAR::booCampoMostrable(const vb::Collection& p_colCampo) const {
    try {
        const QString visor = p_colCampo.Item(13).toString();
        return visor != QLatin1String("IMPORTACION_OCULTO") && visor != QLatin1String("FILLER");
    } catch (...) {
        return false;
    }
}

// Leaves the grid with its titles and one empty row, the state AgregarFilaGrid expects at the
// start. Column j stands for field j + 1 of the record type, and the number of columns is not
// changed here.
void F_IMPORTAR::ConfigurarGrid(FlexGrid& grid, const clsEntidad& entidad) {
    const auto paso = [](auto&& cuerpo) { ui::trapErrorsVoid(QStringLiteral("Configurar Grid"), cuerpo); };
    paso([&] {
        while (grid.Rows() > 2) grid.RemoveItem(1);
    });
    paso([&] {
        for (int j = 0; j < grid.Cols(); ++j) grid.TextMatrix(1, j, QString());
    });
    vb::Collection filas;
    // If this leaves filas empty, the loop below gives every column a width of 0.
    paso([&] { objFormatoElegido()->objGesFicheros->ObtenerDatosFormato(entidad.strTipoRegistro, filas); });
    // Width of one character in twips, at 15 twips to the pixel: an X of 7 pixels gives 105, so a
    // field of 10 characters needs 1050 plus the margin.
    const int anchoX = QFontMetrics(font()).horizontalAdvance(QLatin1Char('X')) * 15;
    // A column holds as many characters as its field and its whole title,
    // each with the margins its cell (and the grid's line) and its header
    // draw around the text.
    const int margenCelda =
        int(Twips::aTwips(2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1));
    for (int j = 0; j < grid.Cols(); ++j) {
        paso([&] {
            const int f = j + 1;
            if (f <= filas.Count() && booCampoMostrable(*filas.collection(f))) {
                const vb::Collection& campo = *filas.collection(f);
                const QString titulo = campo.Item(9).toString();
                grid.TextMatrix(0, j, titulo);
                if (titulo.isEmpty()) {
                    grid.ColWidth(j, 0);
                    // Leaves only this column's step; the loop goes on with the next column.
                    return;
                }
                grid.ColWidth(j, 500);  // shown, so that its header can be measured
                const int valores = int(anchoX * vb::Val(campo.Item(5))) + margenCelda;
                const int cabecera = int(Twips::aTwips(grid.horizontalHeader()->sectionSizeHint(j)));
                grid.ColWidth(j, std::max({500, valores, cabecera}));
                grid.ColAlignment(j, vb::Trim(campo.Item(6).toString().toUpper()) == QLatin1String("NUM") ? 7 : 1);
            } else {
                // A hidden column keeps its place, so the cells AgregarFilaGrid builds in field
                // order still fall under their own titles.
                grid.ColWidth(j, 0);
            }
        });
    }
}

// Works out a record's cells and queues them in pendientes without touching the grid. The grid
// must not change between these calls and PasarFilasGrid, because the row arithmetic rests on its
// present count.
void F_IMPORTAR::AgregarFilaGrid(const QString& registro, const QString& formato, const FlexGrid& grid,
                                 const QString& formato2, std::optional<QStringList>& campos, FilasGrid& pendientes) {
    const auto paso = [](auto&& cuerpo) { return ui::trapErrors(QStringLiteral("Configurar Grid"), false, cuerpo); };
    // The rows the grid will have: its own and the new ones, less those taken away.
    FilasGrid& p = pendientes;
    const auto filas = [&] {
        // For example, a grid of 2 rows with its empty row taken away and 3 new ones queued counts
        // 2 - 1 + 3 - 0 = 4.
        return grid.Rows() - p.propiasQuitadas + qint32(p.nuevas.size()) - p.nuevasQuitadas;
    };
    if (filas() > kMaxFilasGrid) return;
    FtoImportacionPtr fto;
    if (!paso([&] {
            fto = objFormatoElegido();
            // Once filled, the names serve every later row and formato is no longer looked at, so
            // the caller needs a separate campos for each record type. It is set only when the
            // list is complete, so after a failure the next row tries again.
            if (!campos) {
                vb::Collection filas;
                fto->objGesFicheros->ObtenerDatosFormato(formato, filas);
                QStringList nombres;
                for (const QVariant& v : filas) nombres << vb::toCollection(v)->Item(8).toString();
                campos = std::move(nombres);
            }
            return true;
        }))
        return;
    paso([&] {
        // The record's format is looked up once for the row; a name the
        // processor does not hold goes through its own call, which says so.
        const clsProcesadorFicheros& proc = *fto->objGesFicheros;
        const std::optional<QVariant> v = formato2.isEmpty() ? std::nullopt : proc.colFormatos()->find(formato2);
        const FormatoPtr f = v ? v->value<FormatoPtr>() : FormatoPtr();
        // The cells of the row given as text, each field followed by a tab:
        // a tab inside a value parts it as well.
        QStringList celdas;
        celdas.reserve(campos->size() + 1);
        for (const QString& campo : *campos) {
            QString valor = f ? f->strExtraerCampo(registro, campo, QString(), 0)
                              : proc.strFTO_ExtraerCampo(registro, campo, QString(), 0, formato2);
            if (valor.contains(QLatin1Char('\t'))) celdas << valor.split(QLatin1Char('\t'));
            else celdas << std::move(valor);
        }
        // Stands for what follows the last tab. It also ensures that a row has a first cell, which
        // the check below reads, even when the format has no fields.
        celdas << QString();
        p.nuevas.push_back(std::move(celdas));
        return true;
    });
    paso([&] {
        // Row 1 is the grid's own row after those taken away, or else a new one.
        const qint32 quedan = grid.Rows() - p.propiasQuitadas;
        const QString primera =
            quedan >= 2 ? grid.TextMatrix(1 + p.propiasQuitadas, 0)
                        : p.nuevas.at(size_t(p.nuevasQuitadas + 1 - quedan)).at(0);
        // On the first record the grid's empty row 1 is blank and the count is 3, so that row is
        // marked for removal. The limit of 2 keeps at least one row under the titles.
        if (vb::Trim(primera.toUpper()).isEmpty() && filas() > 2) {
            ++(quedan >= 2 ? p.propiasQuitadas : p.nuevasQuitadas);
            // Notes how many rows were queued at this moment, so that the removal can be replayed
            // at the same point.
            p.quitarTras.push_back(qint32(p.nuevas.size()));
        }
        return true;
    });
}

// Replays the queue on the grid. With 3 new rows and one removal after the first, a grid of 2 rows
// grows to 3, drops its empty row 1, then grows from 2 to 4.
void F_IMPORTAR::PasarFilasGrid(FlexGrid& grid, FilasGrid& pendientes) {
    // The same steps in the same order as one row at a time, the rows between
    // two removals added together.
    ui::trapErrorsVoid(QStringLiteral("Configurar Grid"), [&] {
        qint32 hechas = 0;
        const auto anadir = [&](qint32 hasta) {
            if (hasta <= hechas) return;
            const qint32 desde = grid.Rows();
            // Grows the grid once for the whole block; the new rows start at desde, the old row
            // count.
            grid.Rows(desde + hasta - hechas);
            for (qint32 i = hechas; i < hasta; ++i) {
                const QStringList& celdas = pendientes.nuevas.at(size_t(i));
                // Cells beyond the last column are dropped, such as the trailing empty one or
                // those parted by a tab.
                for (qint32 c = 0; c < grid.Cols() && c < celdas.size(); ++c)
                    grid.TextMatrix(desde + i - hechas, c, celdas.at(c));
            }
            hechas = hasta;
        };
        for (const qint32 tras : pendientes.quitarTras) {
            anadir(tras);
            grid.RemoveItem(1);
        }
        anadir(qint32(pendientes.nuevas.size()));
    });
    // Emptied even if a step above failed, so no row is given twice. The removal counts must
    // return to 0 too, as the grid's own row count now includes these changes.
    pendientes = FilasGrid();
}
