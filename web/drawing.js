"use strict";
// The figure beside a run: the numbers come from the figure module, which
// reads the input file with the programs' own reading of numbers; only the
// program's result (the area, the crossing) is taken from what it wrote.

const figureReaders = {
    polyarea: "figureReadPolygon",
    segcross: "figureReadSegments",
    crossarea: "figureReadIntegerPoints",
};

// The values as the program read them, and the code that ended the reading.
async function readFigure(programName, inputFile, bytes) {
    const module = await create_figure({ print: () => {}, printErr: () => {} });
    module.FS.writeFile(inputFile, bytes);
    let stopped = false;
    try {
        module.ccall(figureReaders[programName], null, ["string"], [inputFile]);
    } catch (e) {
        stopped = true; // a value too large for a Real stops the reading
    }
    const count = module._figureCount();
    const start = module._figureValues() / 8;
    const values = Array.from(module.HEAPF64.subarray(start, start + count));
    return { values, ioResult: stopped ? -1 : module._figureIoResult() };
}

const svgNamespace = "http://www.w3.org/2000/svg";
const figureSize = 400;
const figureMargin = 36;

function svgElement(name, attributes, text) {
    const e = document.createElementNS(svgNamespace, name);
    for (const [k, v] of Object.entries(attributes))
        e.setAttribute(k, String(v));
    if (text !== undefined)
        e.textContent = text;
    return e;
}

// Maps plane points into the drawing, y upwards, the same scale on both
// axes, all `points` inside.
function planeView(points) {
    let minX = Math.min(...points.map((p) => p[0]));
    let maxX = Math.max(...points.map((p) => p[0]));
    let minY = Math.min(...points.map((p) => p[1]));
    let maxY = Math.max(...points.map((p) => p[1]));
    const span = Math.max(maxX - minX, maxY - minY) || 1;
    const scale = (figureSize - 2 * figureMargin) / span;
    const offsetX = (figureSize - (maxX - minX) * scale) / 2;
    const offsetY = (figureSize - (maxY - minY) * scale) / 2;
    return (p) => [offsetX + (p[0] - minX) * scale, figureSize - offsetY - (p[1] - minY) * scale];
}

function pointsOf(values, first, count) {
    const points = [];
    for (let i = 0; i < count; i++)
        points.push([values[first + 2 * i], values[first + 2 * i + 1]]);
    return points;
}

function newDrawing() {
    return svgElement("svg", { viewBox: `0 0 ${figureSize} ${figureSize}`, role: "img" });
}

function dot(svg, q, label, color) {
    svg.append(svgElement("circle", { cx: q[0], cy: q[1], r: 4, fill: color }));
    if (label !== "")
        svg.append(svgElement("text", { x: q[0] + 6, y: q[1] - 6, "font-size": 13, fill: color }, label));
}

function caption(svg, text) {
    svg.append(svgElement("text", { x: 8, y: figureSize - 10, "font-size": 14, fill: "#000" }, text));
}

function polylinePoints(qs) {
    return qs.map((q) => q[0].toFixed(2) + "," + q[1].toFixed(2)).join(" ");
}

function drawPolygon(figure, resultText, exitCode, svg) {
    const values = figure.values;
    if (values.length === 0)
        return "No vertex count could be read.";
    const count = values[0];
    if (count < 0 || count > 99)
        return `The vertex count ${count} is outside 0 to 99: the program stops before the vertices.`;
    const vertices = pointsOf(values, 1, Math.floor((values.length - 1) / 2));
    if (vertices.length === 0)
        return `Vertex count ${count}: no vertex to draw.`;
    const view = planeView(vertices);
    const qs = vertices.map(view);
    svg.append(svgElement("polygon", { points: polylinePoints(qs), fill: "#cde4f7", stroke: "#06c",
                                       "stroke-width": 2 }));
    qs.forEach((q, i) => dot(svg, q, String(i + 1), "#06c"));
    if (exitCode === 0)
        caption(svg, "area " + resultText);
    return vertices.length < count
               ? `Vertices 1 to ${vertices.length} of ${count} read before the reading failed.`
               : `${count} vertices; the last one joins the first.`;
}

function drawSegments(figure, resultText, exitCode, svg) {
    const ends = pointsOf(figure.values, 0, Math.floor(figure.values.length / 2));
    if (ends.length === 0)
        return "No end point could be read.";
    const crossing = /x=(\S+) y=(\S+)$/.exec(resultText);
    const all = ends.slice();
    const meet = exitCode === 0 && crossing !== null;
    if (meet)
        all.push([Number(crossing[1]), Number(crossing[2])]);
    const view = planeView(all);
    const colors = ["#06c", "#06c", "#c60", "#c60"];
    for (const [a, b] of [[0, 1], [2, 3]]) {
        if (b < ends.length) {
            const qa = view(ends[a]);
            const qb = view(ends[b]);
            svg.append(svgElement("line", { x1: qa[0], y1: qa[1], x2: qb[0], y2: qb[1],
                                            stroke: colors[a], "stroke-width": 2 }));
        }
    }
    ends.forEach((p, i) => dot(svg, view(p), "P" + (i + 1), colors[i]));
    if (meet) {
        dot(svg, view(all[4]), "", "#b00");
        caption(svg, `they meet at x=${crossing[1]} y=${crossing[2]}`);
    } else if (exitCode === 0) {
        caption(svg, "the segments do not meet");
    }
    return ends.length < 4 ? `End points 1 to ${ends.length} of 4 read before the reading failed.`
                           : "P1 P2 is the first segment, P3 P4 the second.";
}

function drawCrossProducts(figure, resultText, exitCode, svg) {
    const points = pointsOf(figure.values, 0, figure.values.length / 2);
    if (points.length < 3)
        return "The six integers could not be read.";
    const origin = [0, 0];
    const view = planeView(points.concat([origin]));
    const o = view(origin);
    const q = points.map(view);
    const triangles = [[0, 1, "P1 \u00d7 P2", "#06c"], [1, 2, "P2 \u00d7 P3", "#c60"]];
    for (const [a, b, label, color] of triangles) {
        const sign = points[a][0] * points[b][1] - points[b][0] * points[a][1];
        svg.append(svgElement("polygon", { points: polylinePoints([o, q[a], q[b]]), fill: color,
                                           "fill-opacity": 0.25, stroke: color, "stroke-width": 2 }));
        const cx = (o[0] + q[a][0] + q[b][0]) / 3;
        const cy = (o[1] + q[a][1] + q[b][1]) / 3;
        const orientation = sign > 0 ? " (+)" : sign < 0 ? " (\u2212)" : " (0)";
        svg.append(svgElement("text", { x: cx - 24, y: cy, "font-size": 13, fill: color }, label + orientation));
    }
    dot(svg, o, "O", "#000");
    q.forEach((p, i) => dot(svg, p, "P" + (i + 1), "#000"));
    if (exitCode === 0)
        caption(svg, "half the absolute sum: " + resultText);
    return "Each triangle O Pi Pj has half the cross product Pi \u00d7 Pj as signed area.";
}

const figureDrawers = {
    polyarea: drawPolygon,
    segcross: drawSegments,
    crossarea: drawCrossProducts,
};

function drawFigure(programName, figure, resultText, exitCode, container, note) {
    const svg = newDrawing();
    let text = figureDrawers[programName](figure, resultText, exitCode, svg);
    if (figure.ioResult > 0)
        text += ` The reading stopped with code ${figure.ioResult}.`;
    container.replaceChildren(svg);
    note.textContent = text;
}
