#!/usr/bin/python3
"""Renders one interval exported by kaldor-export as a picture in the manner of ParaView:
the temperature in the cool-to-warm colour map, isotherms every 50 degrees, the fluid's
velocity as arrows at every second node, a colour bar and the time.

Usage (VTK's Python module, Debian python3-vtk9; without a display run it under xvfb-run):
    /usr/bin/python3 docs/render_export.py out/demo/export/body.pvd 4 docs/export_paraview.png
"""
import math
import os
import sys
import xml.etree.ElementTree as ElementTree

from vtkmodules.vtkCommonColor import vtkNamedColors  # noqa: F401  (loads the colour tables)
from vtkmodules.vtkCommonCore import vtkLookupTable
from vtkmodules.vtkFiltersCore import vtkContourFilter, vtkGlyph3D
from vtkmodules.vtkFiltersExtraction import vtkExtractGrid
from vtkmodules.vtkFiltersGeometry import vtkStructuredGridGeometryFilter
from vtkmodules.vtkFiltersSources import vtkArrowSource
from vtkmodules.vtkIOImage import vtkPNGWriter
from vtkmodules.vtkIOXML import vtkXMLStructuredGridReader
from vtkmodules.vtkRenderingAnnotation import vtkScalarBarActor
from vtkmodules.vtkRenderingCore import (vtkActor, vtkColorTransferFunction, vtkDataSetMapper,
                                         vtkPolyDataMapper, vtkRenderer, vtkRenderWindow,
                                         vtkTextActor, vtkWindowToImageFilter)
import vtkmodules.vtkRenderingOpenGL2  # noqa: F401  (the rendering back end)
import vtkmodules.vtkRenderingFreeType  # noqa: F401  (text)


def cool_to_warm(low, high):
    """ParaView's default diverging colour map over low..high, as a 256-entry table."""
    ctf = vtkColorTransferFunction()
    ctf.SetColorSpaceToDiverging()
    ctf.AddRGBPoint(low, 0.231, 0.298, 0.753)
    ctf.AddRGBPoint(high, 0.706, 0.016, 0.150)
    table = vtkLookupTable()
    table.SetNumberOfTableValues(256)
    table.SetRange(low, high)
    for n in range(256):
        r, g, b = ctf.GetColor(low + (high - low) * n / 255.0)
        table.SetTableValue(n, r, g, b, 1.0)
    return table


def main():
    pvd, interval, png = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    datasets = list(ElementTree.parse(pvd).getroot().iter("DataSet"))
    dataset = datasets[interval - 1]
    reader = vtkXMLStructuredGridReader()
    reader.SetFileName(os.path.join(os.path.dirname(pvd), dataset.get("file")))
    reader.Update()
    grid = reader.GetOutput()
    grid.GetPointData().SetActiveScalars("temperature")
    grid.GetPointData().SetActiveVectors("velocity")
    low, high = grid.GetPointData().GetArray("temperature").GetRange()
    low, high = 100.0 * math.floor(low / 100.0), 100.0 * math.ceil(high / 100.0)

    # 1. The section coloured by temperature.
    table = cool_to_warm(low, high)
    surface = vtkDataSetMapper()
    surface.SetInputData(grid)
    surface.SetLookupTable(table)
    surface.SetScalarRange(low, high)
    section = vtkActor()
    section.SetMapper(surface)

    # 2. Isotherms every 50 degrees, in white; not the base temperature, whose isotherm would
    #    run along the bottom edge.
    base = grid.GetPointData().GetArray("temperature").GetValue(0)
    contours = vtkContourFilter()
    contours.SetInputData(grid)
    levels = [50.0 * k for k in range(1, int(high // 50) + 1)
              if 50.0 * k > low and abs(50.0 * k - base) > 0.5]
    for n, level in enumerate(levels):
        contours.SetValue(n, level)
    contour_mapper = vtkPolyDataMapper()
    contour_mapper.SetInputConnection(contours.GetOutputPort())
    contour_mapper.ScalarVisibilityOff()
    isotherms = vtkActor()
    isotherms.SetMapper(contour_mapper)
    isotherms.GetProperty().SetColor(1.0, 1.0, 1.0)
    isotherms.GetProperty().SetLineWidth(1.5)
    isotherms.SetPosition(0.0, 0.0, 0.01)

    # 3. Arrows at every second node, as long as the speed (the fastest 1.6 km long in a
    #    section 10 km deep), black.
    every_second = vtkExtractGrid()
    every_second.SetInputData(grid)
    every_second.SetSampleRate(2, 2, 1)
    points = vtkStructuredGridGeometryFilter()
    points.SetInputConnection(every_second.GetOutputPort())
    arrow = vtkArrowSource()
    arrow.SetTipLength(0.3)
    arrow.SetTipRadius(0.12)
    arrow.SetShaftRadius(0.035)
    glyphs = vtkGlyph3D()
    glyphs.SetInputConnection(points.GetOutputPort())
    glyphs.SetSourceConnection(arrow.GetOutputPort())
    glyphs.SetVectorModeToUseVector()
    glyphs.SetScaleModeToScaleByVector()
    speed_max = grid.GetPointData().GetArray("velocity").GetMaxNorm()
    x0, x1, y0, y1, _, _ = grid.GetBounds()
    glyphs.SetScaleFactor(0.16 * (y1 - y0) / speed_max if speed_max > 0 else 0.0)
    glyphs.OrientOn()
    glyph_mapper = vtkPolyDataMapper()
    glyph_mapper.SetInputConnection(glyphs.GetOutputPort())
    glyph_mapper.ScalarVisibilityOff()
    arrows = vtkActor()
    arrows.SetMapper(glyph_mapper)
    arrows.GetProperty().SetColor(0.05, 0.05, 0.05)
    arrows.SetPosition(0.0, 0.0, 0.02)

    # 4. Colour bar and title.
    bar = vtkScalarBarActor()
    bar.SetLookupTable(table)
    bar.SetTitle("temperature (C)")
    bar.SetNumberOfLabels(int((high - low) / 100.0) + 1)
    bar.SetLabelFormat("%.0f")
    bar.SetOrientationToHorizontal()
    bar.SetPosition(0.3, 0.03)
    bar.SetWidth(0.4)
    bar.SetHeight(0.12)
    for text in (bar.GetTitleTextProperty(), bar.GetLabelTextProperty()):
        text.SetColor(1.0, 1.0, 1.0)
        text.SetFontSize(14)
        text.ItalicOff()
        text.ShadowOff()
    title = vtkTextActor()
    title.SetInput("%s   time = %s years   velocity: arrows (fastest %.3g cm/yr)" %
                   (dataset.get("file"), dataset.get("timestep"), speed_max))
    title.GetTextProperty().SetFontSize(18)
    title.GetTextProperty().SetColor(1.0, 1.0, 1.0)
    title.SetDisplayPosition(12, 468)

    # 5. Looking at the section face on, up being up, on ParaView's background.
    renderer = vtkRenderer()
    renderer.SetBackground(0.32, 0.34, 0.43)
    for actor in (section, isotherms, arrows):
        renderer.AddActor(actor)
    renderer.AddViewProp(bar)
    renderer.AddViewProp(title)
    window = vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetSize(1200, 500)
    window.AddRenderer(renderer)
    camera = renderer.GetActiveCamera()
    camera.ParallelProjectionOn()
    renderer.ResetCamera()
    margin = (y1 - y0) / 10.0
    camera.SetFocalPoint((x0 + x1) / 2, (y0 + y1) / 2 - margin, 0.0)
    camera.SetPosition((x0 + x1) / 2, (y0 + y1) / 2 - margin, 100.0)
    camera.SetViewUp(0.0, 1.0, 0.0)
    camera.SetParallelScale((y1 - y0) / 2 + 3.3 * margin)
    renderer.ResetCameraClippingRange()
    window.Render()

    capture = vtkWindowToImageFilter()
    capture.SetInput(window)
    capture.Update()
    writer = vtkPNGWriter()
    writer.SetFileName(png)
    writer.SetInputConnection(capture.GetOutputPort())
    writer.Write()


if __name__ == "__main__":
    main()
