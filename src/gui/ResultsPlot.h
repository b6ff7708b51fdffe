// Every result as a point, its error or span against R1 + R2, drawn as a density of counts per pixel.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

#include "calc/solver/PairRow.h"

class QItemSelectionModel;
class QWidget;
class ResultsModel;
class ResultsPlot;

// The plot under the choice of its vertical axis, as the window's tab holds it.
QWidget* NewPlotPane(ResultsPlot* plot);

class ResultsPlot : public QWidget {
    Q_OBJECT

public:
    // The points are the model's rows; a click selects a row through the table's selection.
    ResultsPlot(ResultsModel* model, QItemSelectionModel* selection, QWidget* parent = nullptr);

    // What the vertical axis shows: the error or the span, in mV.
    void SetFigure(calc::PlotFigure figure);
    calc::PlotFigure Figure() const { return m_figure; }
    // Every point in view again, after a zoom or a pan.
    void ResetView();

    // Where the row's point is drawn in the widget, or none when it lies outside the view.
    std::optional<QPointF> PointOf(int row);
    // The row whose point lies nearest the position, within a few pixels; -1 for none.
    int RowAt(QPointF position);
    // How often the density image has been built: once for each change of the rows, the
    // figure, the view or the size, however often the plot is painted.
    int DensityBuilds() const { return m_densityBuilds; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // + and - zoom about the middle, the arrows pan, Home shows every point again.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct View {
        double xMin, xMax;  // log10 of ohms
        double yMin, yMax;  // mV
    };
    // The rows have changed all through (a new run, a sort); their figures are taken anew.
    void DropFigures();
    // Takes the figures of rows the plot has not seen yet and fits the view to them unless
    // the user has zoomed or panned.
    void TakeNewRows();
    void TakeRows();  // the same, raising when memory is refused
    void BuildDensity();
    // The view that shows every point of the bounds.
    static View Fitted(const View& bounds);
    // The view that much smaller (below 1) or larger about the pixel; the figures under it stay.
    void ZoomAbout(QPointF pixel, double factor);
    // The figures moved with a pointer that moves that far.
    void PanBy(QPointF pixels);
    QRect PlotArea() const;
    QPointF Pixel(double x, double y) const;
    void Changed();
    void DrawAxes(class QPainter& painter, const QRect& area) const;

    ResultsModel* m_model;
    QItemSelectionModel* m_selection;
    calc::PlotFigure m_figure = calc::PlotFigure::ErrorMillivolts;
    std::vector<double> m_x;  // log10 of each row's R1 + R2
    std::vector<double> m_y;
    std::optional<View> m_bounds;  // of every point taken
    View m_view{0, 1, 0, 1};
    bool m_userView = false;
    bool m_outOfMemory = false;  // the rows' figures were refused memory: the plot says so until a new run or sort
    QImage m_density;
    bool m_densityStale = true;
    int m_densityBuilds = 0;
    std::optional<QPointF> m_pressAt;
    QPointF m_dragFrom;
    View m_dragView{0, 1, 0, 1};
    bool m_dragging = false;
};
