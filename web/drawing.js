"use strict";
// The figure of a program's input, drawn from the numbers as the program
// read them, as SVG markup with nothing outside it: a plot with axes, grid
// and tick labels in the data's own units (the same scale on both axes),
// every point focusable with its coordinates shown on hover and on focus,
// labels that move aside or thin out where they would overlap, coinciding
// points labelled once, and beneath the plot what the figure says (the
// polygon's direction and signed area, where the lines cross, the 32-bit
// wrap of crossarea). Geometric facts are decided exactly, on the values
// as stored (each double is a binary fraction, taken here as a BigInt).
//
// The one entry, usable in the page, in a worker, in Node.js or in any
// other page that includes this file:
//
//   geombatchDrawing.draw(programName, values, result, { textScale })
//     programName  "polyarea", "segcross" or "crossarea"
//     values       the numbers as the reader stored them, in the order the
//                  program reads them: polyarea the vertex count, then x
//                  and y of each vertex read; segcross x and y of P1 to P4;
//                  crossarea x1 y1 x2 y2 x3 y3 (fewer when the reading
//                  stopped early)
//     result       optional { text, exitCode }: the result file's text (or
//                  null) and the exit code of the run, for the captions
//     textScale    optional, 1 to 2: the text drawn that much larger, for a
//                  figure shown narrower than 480 pixels
//   returns { svg, note, findings }
//     svg          the markup of one <svg> element (its own styles inside,
//                  scoped to the class "geombatch-figure")
//     note         a sentence on what is drawn
//     findings     sentences on where the figure and the result may seem
//                  to disagree: a self-intersecting polygon, parallel or
//                  coincident segments, a segment that is a point, a
//                  crossing that the rounding decides, crossarea's wrap,
//                  a vertex on another, and what the winding numbers of
//                  a self-intersecting polygon's regions make of the area
//
// In the page: container.innerHTML = geombatchDrawing.draw(...).svg. In
// Node.js: require("./drawing.js").draw(...). The points' keys work through
// the markup's own handler, the hover and focus through its own styles.
//
// This entry replaces drawFigure(programName, figure, resultText,
// exitCode, container, note) of the page's first version, which drew into
// a container of the page: it now returns the markup and the sentences.
const geombatchDrawing = (() => {
    const width = 480;
    const plot = { left: 72, top: 14, right: 466, bottom: 408 };
    const captionTop = plot.bottom + 40;
    // The text's size and what follows from it, for one drawing: larger
    // where the figure is shown small (draw's textScale), so that its text
    // stays readable on a phone.
    const baseFontSize = 13;
    const baseCharWidth = 7.4;
    let fontSize = baseFontSize;
    // The width of a label's character, estimated for the placement.
    let charWidth = baseCharWidth;
    let captionStep = 18;
    const colors = { first: "#0b5cad", second: "#a34700", result: "#b00020", ink: "#222",
                     grid: "#e2e2e2", axis: "#8a8a8a", fill: "#cfe3f6", muted: "#555" };

    // ---- markup ----

    function escapeText(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            .replace(/"/g, "&quot;");
    }

    function round(v) {
        return Math.round(v * 100) / 100;
    }

    // One element: `attributes` by name, then its children's markup.
    function element(name, attributes, ...children) {
        let markup = "<" + name;
        for (const [key, value] of Object.entries(attributes)) {
            if (value !== undefined && value !== null)
                markup += ` ${key}="${escapeText(typeof value === "number" ? round(value) : value)}"`;
        }
        return markup + ">" + children.join("") + "</" + name + ">";
    }

    function text(x, y, content, attributes) {
        return element("text", Object.assign({ x, y, "font-size": fontSize, fill: colors.ink },
                                             attributes), escapeText(content));
    }

    const style = `
.geombatch-figure { font-family: sans-serif; }
.geombatch-figure .gb-tip { display: none; pointer-events: none; }
.geombatch-figure .gb-point { cursor: default; }
.geombatch-figure .gb-point:hover .gb-tip, .geombatch-figure .gb-point:focus .gb-tip { display: inline; }
.geombatch-figure:focus-within .gb-point:hover:not(:focus) .gb-tip { display: none; }
.geombatch-figure .gb-point:focus { outline: none; }
.geombatch-figure .gb-point:focus .gb-dot, .geombatch-figure .gb-point:hover .gb-dot { stroke: #000; stroke-width: 2.5; }
.geombatch-figure .gb-hit { fill: transparent; }`;

    // ---- numbers ----

    // A coordinate as the program stored it: the shortest decimal that is
    // that double.
    function coordinate(value) {
        return Object.is(value, -0) ? "-0" : String(value);
    }

    // The exact value of a double as a BigInt mantissa and a binary
    // exponent: value = mantissa * 2^exponent.
    function binaryParts(value) {
        const view = new DataView(new ArrayBuffer(8));
        view.setFloat64(0, value);
        const high = view.getUint32(0);
        const low = view.getUint32(4);
        const biased = (high >>> 20) & 0x7ff;
        let mantissa = (BigInt(high & 0xfffff) << 32n) | BigInt(low);
        if (biased !== 0)
            mantissa |= 1n << 52n;
        const exponent = (biased === 0 ? 1 : biased) - 1075;
        return { mantissa: value < 0 || Object.is(value, -0) ? -mantissa : mantissa, exponent };
    }

    // Finite doubles as exact integers on one common scale: each value
    // times 2^-exponent, where exponent is the smallest of theirs.
    function exactScale(values) {
        const parts = values.map(binaryParts);
        const nonZero = parts.filter((p) => p.mantissa !== 0n);
        const exponent = nonZero.length ? Math.min(...nonZero.map((p) => p.exponent)) : 0;
        return { exponent, integers: parts.map((p) => p.mantissa << BigInt(p.exponent - exponent)) };
    }

    function sign(big) {
        return big > 0n ? 1 : big < 0n ? -1 : 0;
    }

    // A BigInt times 2^exponent as the nearest double, roughly (for
    // captions only).
    function approximate(big, exponent) {
        if (big === 0n)
            return 0;
        const negative = big < 0n;
        let magnitude = negative ? -big : big;
        const bits = magnitude.toString(2).length;
        let shift = 0;
        if (bits > 60) {
            shift = bits - 60;
            magnitude >>= BigInt(shift);
        }
        let value = Number(magnitude);
        let e = shift + exponent;
        // In steps, so that no power of two on the way overflows or
        // underflows while the result does not.
        while (e > 0) {
            const step = Math.min(e, 1000);
            value *= 2 ** step;
            e -= step;
        }
        while (e < 0) {
            const step = Math.max(e, -1000);
            value *= 2 ** step;
            e -= step;
        }
        return negative ? -value : value;
    }

    // The cross product (b - a) x (c - a) of points of exact integers.
    function orientation(a, b, c) {
        return sign((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }

    function between(a, b, q) {
        const lo = (i) => (a[i] < b[i] ? a[i] : b[i]);
        const hi = (i) => (a[i] < b[i] ? b[i] : a[i]);
        return lo(0) <= q[0] && q[0] <= hi(0) && lo(1) <= q[1] && q[1] <= hi(1);
    }

    // Whether the closed segments p1 p2 and p3 p4 share a point.
    function segmentsTouch(p1, p2, p3, p4) {
        const d1 = orientation(p3, p4, p1);
        const d2 = orientation(p3, p4, p2);
        const d3 = orientation(p1, p2, p3);
        const d4 = orientation(p1, p2, p4);
        if (d1 * d2 < 0 && d3 * d4 < 0)
            return true;
        return (d1 === 0 && between(p3, p4, p1)) || (d2 === 0 && between(p3, p4, p2)) ||
               (d3 === 0 && between(p1, p2, p3)) || (d4 === 0 && between(p1, p2, p4));
    }

    // ---- the plot's view: the same scale on both axes ----

    function niceStep(rough) {
        const exponent = Math.floor(Math.log10(rough));
        const power = 10 ** exponent;
        const fraction = rough / power;
        const nice = fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10;
        const step = nice * power;
        return Number.isFinite(step) ? step : 5 * 10 ** 307;
    }

    function decimalExponent(value) {
        return Math.floor(Math.log10(Math.abs(value)) + 1e-9);
    }

    // The power of ten that the tick labels of an axis share, or null for
    // plain decimals: large or fine ticks are all written with the
    // exponent of the largest, so that they read alike (0.8e8, 1.0e8).
    function axisExponent(ticks, step) {
        const largest = Math.max(...ticks.map(Math.abs), step);
        return largest >= 1e6 || step < 1e-4 ? decimalExponent(largest) : null;
    }

    // A tick's label, with as many digits as the step needs.
    function tickLabel(value, step, exponent = null) {
        if (value === 0)
            return "0";
        const stepExponent = decimalExponent(step);
        if (exponent !== null) {
            const digits = Math.min(Math.max(0, exponent - stepExponent), 16);
            return (value / 10 ** exponent).toFixed(digits) + "e" + exponent;
        }
        return value.toFixed(Math.min(Math.max(0, -stepExponent), 20));
    }

    // The power of ten of both axes' labels and of the grid step: one
    // form for every number of a figure (never 600000 beside 0.2e6).
    function viewExponent(view) {
        return axisExponent(view.ticksX.concat(view.ticksY), view.step);
    }

    // The grid step, in the form of the tick labels.
    function stepLabel(view) {
        return tickLabel(view.step, view.step, viewExponent(view));
    }

    function makeView(points) {
        const finite = points.filter((p) => Number.isFinite(p[0]) && Number.isFinite(p[1]));
        const all = finite.length ? finite : [[0, 0]];
        const range = (i) => [Math.min(...all.map((p) => p[i])), Math.max(...all.map((p) => p[i]))];
        const [minX, maxX] = range(0);
        const [minY, maxY] = range(1);
        // Centres and half spans in halves, which cannot overflow.
        const cx = minX / 2 + maxX / 2;
        const cy = minY / 2 + maxY / 2;
        let r = Math.max(maxX / 2 - minX / 2, maxY / 2 - minY / 2);
        r = Math.max(r, Math.abs(cx) * 1e-14, Math.abs(cy) * 1e-14, 1e-300);
        if (maxX === minX && maxY === minY)
            r = Math.max(Math.abs(cx), Math.abs(cy)) / 4 || 1;
        r = Math.min(r * 1.08, Number.MAX_VALUE);
        const half = (plot.right - plot.left) / 2;
        const middleX = (plot.left + plot.right) / 2;
        const middleY = (plot.top + plot.bottom) / 2;
        const perUnit = half / r;
        const toX = (v) => middleX + (v / 2 - cx / 2) * 2 * perUnit;
        const toY = (v) => middleY - (v / 2 - cy / 2) * 2 * perUnit;
        const step = niceStep(r / 2.5);
        const ticks = (c) => {
            const lo = Math.max(c - r, -Number.MAX_VALUE);
            const hi = Math.min(c + r, Number.MAX_VALUE);
            const values = [];
            for (let k = Math.ceil(lo / step); k <= Math.floor(hi / step) && values.length < 40; k++)
                values.push(k * step);
            return values;
        };
        return { toX, toY, step, ticksX: ticks(cx), ticksY: ticks(cy),
                 screen: (p) => [toX(p[0]), toY(p[1])] };
    }

    function inPlot(x, y) {
        return x >= plot.left - 0.5 && x <= plot.right + 0.5 && y >= plot.top - 0.5 && y <= plot.bottom + 0.5;
    }

    // ---- placing labels: beside the anchor, moved aside or left out ----

    function labelBox(x, y, label, anchor) {
        const w = label.length * charWidth;
        const left = anchor === "start" ? x : anchor === "end" ? x - w : x - w / 2;
        return { left, right: left + w, top: y - fontSize + 2, bottom: y + 3 };
    }

    // Boxes closer than `gap` count as overlapping, so that labels stay
    // apart enough to be read.
    function overlaps(a, b, gap = 0) {
        return a.left - gap < b.right && b.left - gap < a.right && a.top - gap < b.bottom && b.top - gap < a.bottom;
    }

    const labelPlaces = [[8, -7, "start"], [8, 17, "start"], [-8, -7, "end"], [-8, 17, "end"],
                         [0, -11, "middle"], [0, 21, "middle"], [10, 5, "start"], [-10, 5, "end"]];

    // Places each item's label ({ x, y, label, color } in order of
    // importance) where it overlaps no label placed before and no other
    // point; returns the markup and how many were left out.
    function placeLabels(items, taken) {
        const boxes = taken.slice();
        const dots = items.map((it) => ({ left: it.x - 4, right: it.x + 4, top: it.y - 4, bottom: it.y + 4 }));
        let markup = "";
        let omitted = 0;
        items.forEach((item, index) => {
            const grow = fontSize / baseFontSize;
            const place = labelPlaces.map(([dx, dy, anchor]) => ({
                x: item.x + dx * grow, y: item.y + dy * grow, anchor,
                box: labelBox(item.x + dx * grow, item.y + dy * grow, item.label, anchor),
            })).find((p) => p.box.left >= plot.left + 1 && p.box.right <= plot.right - 1 &&
                            p.box.top >= plot.top + 1 && p.box.bottom <= plot.bottom - 1 &&
                            !boxes.some((b) => overlaps(b, p.box, 4)) &&
                            !dots.some((d, i) => i !== index && overlaps(d, p.box, 1)));
            if (place === undefined) {
                omitted++;
                return;
            }
            boxes.push(place.box);
            markup += text(place.x, place.y, item.label, { fill: item.color, "text-anchor": place.anchor,
                                                           "class": "gb-label" });
        });
        return { markup, omitted };
    }

    // ---- the plot ----

    // The grid, the axes and their tick labels; the boxes of the labels
    // go to `taken`, so that no point's label covers them.
    function gridAndAxes(view, taken = []) {
        let markup = element("rect", { x: plot.left, y: plot.top, width: plot.right - plot.left,
                                       height: plot.bottom - plot.top, fill: "#fff", stroke: colors.axis });
        const xLabels = [];
        for (const t of view.ticksX) {
            const x = view.toX(t);
            if (!inPlot(x, plot.top))
                continue;
            markup += element("line", { x1: x, y1: plot.top, x2: x, y2: plot.bottom,
                                        stroke: t === 0 ? colors.axis : colors.grid });
            xLabels.push({ x, label: tickLabel(t, view.step, viewExponent(view)) });
        }
        const yLabels = [];
        for (const t of view.ticksY) {
            const y = view.toY(t);
            if (!inPlot(plot.left, y))
                continue;
            markup += element("line", { x1: plot.left, y1: y, x2: plot.right, y2: y,
                                        stroke: t === 0 ? colors.axis : colors.grid });
            yLabels.push({ y, label: tickLabel(t, view.step, viewExponent(view)) });
        }
        // Tick labels, every other one left out while they would overlap.
        for (let every = 1; every <= xLabels.length; every++) {
            const kept = xLabels.filter((_, i) => i % every === 0);
            const boxes = kept.map((l) => labelBox(l.x, plot.bottom + 16, l.label, "middle"));
            if (boxes.every((b, i) => i === 0 || !overlaps(boxes[i - 1], b, 4))) {
                taken.push(...boxes);
                for (const l of kept)
                    markup += text(l.x, plot.bottom + 16, l.label, { "text-anchor": "middle", fill: colors.muted,
                                                                     "class": "gb-tick" });
                break;
            }
        }
        const yEvery = Math.max(1, Math.ceil(yLabels.length / 12));
        yLabels.forEach((l, i) => {
            if (i % yEvery === 0)
                taken.push({ left: 0, right: plot.left - 3, top: l.y - 8, bottom: l.y + 6 });
            if (i % yEvery === 0)
                markup += text(plot.left - 5, l.y + 4, l.label, { "text-anchor": "end", fill: colors.muted,
                                                                  "class": "gb-tick", textLength: l.label.length > 9 ? 62 : null,
                                                                  lengthAdjust: l.label.length > 9 ? "spacingAndGlyphs" : null });
        });
        return markup;
    }

    // A focusable point: its dot, and its name and coordinates shown on
    // hover and on focus.
    function point(view, p, name, color, options = {}) {
        if (!Number.isFinite(p[0]) || !Number.isFinite(p[1]))
            return "";
        const [x, y] = view.screen(p);
        const tip = `${name}: x = ${coordinate(p[0])}, y = ${coordinate(p[1])}`;
        const w = tip.length * charWidth + 10;
        const tipLeft = x + 10 + w <= width - 2 ? x + 10 : Math.max(2, x - 10 - w);
        const tipTop = y - 30 < 2 ? y + 10 : y - 30;
        const dot = options.hollow
            ? element("circle", { "class": "gb-dot", cx: x, cy: y, r: 5, fill: "#fff", stroke: color, "stroke-width": 2 })
            : element("circle", { "class": "gb-dot", cx: x, cy: y, r: 4, fill: color });
        return element("g", { "class": "gb-point", tabindex: -1, role: "img", "aria-label": tip },
                       element("circle", { "class": "gb-hit", cx: x, cy: y, r: 9 }), dot,
                       element("g", { "class": "gb-tip" },
                               element("rect", { x: tipLeft, y: tipTop, width: w, height: 20, rx: 3,
                                                 fill: "#fffbe6", stroke: "#777" }),
                               text(tipLeft + 5, tipTop + 14, tip, { "class": "gb-tip-text" })));
    }

    function segment(view, a, b, color, options = {}) {
        const [x1, y1] = view.screen(a);
        const [x2, y2] = view.screen(b);
        return element("line", { x1, y1, x2, y2, stroke: color, "stroke-width": options.width || 2,
                                 "stroke-dasharray": options.dashed ? "6 4" : null });
    }

    // An arrowhead at the middle of the edge from screen point a to b.
    function arrow(a, b, color) {
        const dx = b[0] - a[0];
        const dy = b[1] - a[1];
        const length = Math.hypot(dx, dy);
        const ux = dx / length;
        const uy = dy / length;
        const mx = (a[0] + b[0]) / 2;
        const my = (a[1] + b[1]) / 2;
        const tip = [mx + ux * 7, my + uy * 7];
        const left = [mx - ux * 6 - uy * 5.5, my - uy * 6 + ux * 5.5];
        const right = [mx - ux * 6 + uy * 5.5, my - uy * 6 - ux * 5.5];
        const d = `M${round(tip[0])},${round(tip[1])} L${round(left[0])},${round(left[1])} ` +
                  `L${round(right[0])},${round(right[1])} Z`;
        return element("path", { d, fill: color, stroke: "#fff", "stroke-width": 1, "class": "gb-arrow",
                                 "pointer-events": "none" });
    }

    // Points that coincide exactly (0 and -0 alike) share one label:
    // groups of indexes in order of their first member.
    function coincidingGroups(points) {
        const groups = new Map();
        points.forEach((p, i) => {
            const key = `${p[0] === 0 ? 0 : p[0]},${p[1] === 0 ? 0 : p[1]}`;
            if (!groups.has(key))
                groups.set(key, []);
            groups.get(key).push(i);
        });
        return Array.from(groups.values());
    }

    // The caption for points that cannot be drawn.
    function infiniteCaption(points) {
        return allFinite(points) ? []
            : [{ text: "a coordinate is infinite (read beyond the extended format): it cannot be drawn",
                 color: colors.result }];
    }

    // The points are one stop of the Tab key, the first point; the arrow
    // keys (and Home, End) move between them. The handler is the markup's
    // own, so that the figure needs no script of the page.
    const pointKeys = "var k=event.key,p=[].slice.call(this.querySelectorAll('.gb-point'))," +
        "i=p.indexOf(document.activeElement);if(i<0)return;" +
        "var j=k=='ArrowRight'||k=='ArrowDown'?i+1:k=='ArrowLeft'||k=='ArrowUp'?i-1:" +
        "k=='Home'?0:k=='End'?p.length-1:null;if(j===null)return;j=(j+p.length)%p.length;" +
        "p[i].setAttribute('tabindex','-1');p[j].setAttribute('tabindex','0');p[j].focus();" +
        "event.preventDefault();";

    // A caption in lines that fit the figure's width, cut between words.
    function captionLines(caption) {
        const room = Math.floor((width - 16) / charWidth);
        const lines = [];
        let line = "";
        for (const word of caption.split(" ")) {
            if (line !== "" && (line + " " + word).length > room) {
                lines.push(line);
                line = word;
            } else {
                line = line === "" ? word : line + " " + word;
            }
        }
        lines.push(line);
        return lines;
    }

    // The figure's markup: `body`, then the captions from `top` down (an
    // empty figure has its message at the top, and is no taller).
    function svgDocument(title, body, captions, top = captionTop) {
        body = body.replace('class="gb-point" tabindex="-1"', 'class="gb-point" tabindex="0"');
        let lines = "";
        let row = 0;
        for (const c of captions) {
            // One text element a caption, its further lines as tspans.
            const parts = captionLines(c.text);
            const spans = parts.map((part, k) => element("tspan", { x: 8, dy: k === 0 ? null : captionStep },
                                                         escapeText(k < parts.length - 1 ? part + " " : part)));
            lines += element("text", { x: 8, y: top + row * captionStep, "font-size": fontSize,
                                       fill: c.color || colors.ink, "class": "gb-caption" }, ...spans);
            row += parts.length;
        }
        const height = top + captionStep * Math.max(0, row - 1) + 12;
        return element("svg", { xmlns: "http://www.w3.org/2000/svg", "class": "geombatch-figure",
                                viewBox: `0 0 ${width} ${round(height)}`, role: "group",
                                "aria-label": title + (body.includes("gb-point") ? "; the arrow keys move between its points" : ""),
                                onkeydown: body.includes("gb-point") ? pointKeys : null },
                       element("title", {}, escapeText(title)), element("style", {}, style), body, lines);
    }

    function emptyFigure(title, message) {
        return { svg: svgDocument(title, "", [{ text: message, color: colors.muted }], 28), note: message,
                 findings: [] };
    }

    function resultOf(result) {
        return { text: result && typeof result.text === "string" ? result.text : null,
                 exitCode: result && typeof result.exitCode === "number" ? result.exitCode : null };
    }

    function pairs(values, first, count) {
        const points = [];
        for (let i = 0; i < count; i++)
            points.push([values[first + 2 * i], values[first + 2 * i + 1]]);
        return points;
    }

    function allFinite(points) {
        return points.every((p) => Number.isFinite(p[0]) && Number.isFinite(p[1]));
    }

    function exactPoints(points) {
        const scale = exactScale(points.flat());
        const exact = [];
        for (let i = 0; i < points.length; i++)
            exact.push([scale.integers[2 * i], scale.integers[2 * i + 1]]);
        return { exact, exponent: scale.exponent };
    }

    function pointLabels(view, points, names, color, priority) {
        const groups = coincidingGroups(points).filter((g) => allFinite([points[g[0]]]));
        return groups.map((group) => {
            const [x, y] = view.screen(points[group[0]]);
            return { x, y, label: group.map((i) => names[i]).join(" = "), color,
                     priority: Math.min(...group.map(priority)) };
        }).sort((a, b) => a.priority - b.priority);
    }

    // ---- polyarea ----

    // Pairs of edges that are not neighbours and share a point; at most
    // `limit` of them.
    function crossingEdges(exact, limit) {
        const n = exact.length;
        const found = [];
        const box = exact.map((p, i) => {
            const q = exact[(i + 1) % n];
            return [p[0] < q[0] ? p[0] : q[0], p[0] < q[0] ? q[0] : p[0],
                    p[1] < q[1] ? p[1] : q[1], p[1] < q[1] ? q[1] : p[1]];
        });
        for (let i = 0; i < n && found.length < limit; i++) {
            for (let j = i + 2; j < n && found.length < limit; j++) {
                if (i === 0 && j === n - 1)
                    continue;
                const a = box[i];
                const b = box[j];
                if (a[1] < b[0] || b[1] < a[0] || a[3] < b[2] || b[3] < a[2])
                    continue;
                if (segmentsTouch(exact[i], exact[(i + 1) % n], exact[j], exact[(j + 1) % n]))
                    found.push([i, j]);
            }
        }
        return found;
    }

    // The area of the plane wound around by the outline, by winding number:
    // a Map from each winding number but 0 to the area wound so often; and
    // `pieces`, when given, receives each piece of the plane with its
    // winding number ({ winding, corners }), for the drawing.
    // The plane is cut into vertical slabs at every vertex and crossing,
    // inside which no two edges cross; between two edges of a slab the
    // winding number is that of its middle point. The shoelace sum is the
    // sum of each area times its winding number.
    function windingAreas(points, pieces = null) {
        const n = points.length;
        const edges = points.map((p, i) => [p, points[(i + 1) % n]]).filter(([p, q]) => p[0] !== q[0]);
        const xs = points.map((p) => p[0]);
        for (let i = 0; i < edges.length; i++) {
            for (let j = i + 1; j < edges.length; j++) {
                const [a, b] = edges[i];
                const [c, d] = edges[j];
                const den = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0]);
                if (den === 0)
                    continue;
                const t = ((c[0] - a[0]) * (d[1] - c[1]) - (c[1] - a[1]) * (d[0] - c[0])) / den;
                const u = ((c[0] - a[0]) * (b[1] - a[1]) - (c[1] - a[1]) * (b[0] - a[0])) / den;
                if (t > 0 && t < 1 && u > 0 && u < 1)
                    xs.push(a[0] + t * (b[0] - a[0]));
            }
        }
        const cuts = [...new Set(xs)].sort((a, b) => a - b);
        const areas = new Map();
        const yAt = ([p, q], x) => p[1] + ((x - p[0]) * (q[1] - p[1])) / (q[0] - p[0]);
        for (let k = 0; k + 1 < cuts.length; k++) {
            const left = cuts[k];
            const right = cuts[k + 1];
            const middle = (left + right) / 2;
            const crossing = edges.filter(([p, q]) => Math.min(p[0], q[0]) < middle && middle < Math.max(p[0], q[0]))
                .map((e) => ({ y: yAt(e, middle), left: yAt(e, left), right: yAt(e, right),
                               turn: e[1][0] > e[0][0] ? 1 : -1 }))
                .sort((a, b) => a.y - b.y);
            let winding = 0;
            for (let i = 0; i + 1 < crossing.length; i++) {
                winding += crossing[i].turn;
                if (winding === 0)
                    continue;
                const area = ((crossing[i + 1].left - crossing[i].left + crossing[i + 1].right - crossing[i].right) *
                              (right - left)) / 2;
                areas.set(winding, (areas.get(winding) || 0) + area);
                if (pieces !== null && area > 0) {
                    pieces.push({ winding, corners: [[left, crossing[i].left], [right, crossing[i].right],
                                                     [right, crossing[i + 1].right], [left, crossing[i + 1].left]] });
                }
            }
        }
        return areas;
    }

    function shortNumber(x) {
        return String(Number(x.toPrecision(4)));
    }

    // What the shoelace sum of a self-intersecting outline adds up, from
    // the winding number of each region: one sentence.
    function windingSentence(points, resultText) {
        const areas = [...windingAreas(points)].filter(([, a]) => a > 0).sort((a, b) => a[0] - b[0]);
        const how = (w) => {
            const times = Math.abs(w) === 1 ? "once" : Math.abs(w) === 2 ? "twice" : `${Math.abs(w)} times`;
            return w > 0 ? `wound ${times} and counted ${times}` : `wound ${times} the other way and counted ${times} negative`;
        };
        const parts = areas.map(([w, a]) => `an area of ${shortNumber(a)} ${how(w)}`);
        const sum = areas.map(([w, a]) => (w === 1 ? "" : w === -1 ? "\u2212" : `${w < 0 ? "\u2212" : ""}${Math.abs(w)} \u00d7 `) +
                                              shortNumber(a)).join(" + ").replace(/\+ \u2212/g, "\u2212 ");
        const total = areas.reduce((t, [w, a]) => t + w * a, 0);
        const result = resultText !== null ? resultText : shortNumber(Math.abs(total));
        return { text: `the shoelace sum counts each region as often as the outline winds around it: ` +
                       `${parts.join(", ")}; |${sum}| = ${result}, the result, not the area that looks enclosed`,
                 twice: areas.some(([w]) => Math.abs(w) >= 2), opposite: areas.some(([w]) => w < 0) && areas.some(([w]) => w > 0) };
    }

    // The vertices that lie exactly on an earlier one: [[earlier, later]].
    function repeatedVertices(exact) {
        const seen = new Map();
        const repeats = [];
        exact.forEach((p, i) => {
            const key = `${p[0]},${p[1]}`;
            if (seen.has(key))
                repeats.push([seen.get(key), i]);
            else
                seen.set(key, i);
        });
        return repeats;
    }

    // Whether two edges meet only in an end they share.
    function meetOnlyAtSharedEnd(exact, i, j) {
        const n = exact.length;
        const ends = [exact[i], exact[(i + 1) % n]];
        const others = [exact[j], exact[(j + 1) % n]];
        const same = (a, b) => a[0] === b[0] && a[1] === b[1];
        const shared = ends.filter((a) => others.some((b) => same(a, b)));
        if (shared.length !== 1)
            return false;
        if (orientation(ends[0], ends[1], others[0]) !== 0 || orientation(ends[0], ends[1], others[1]) !== 0)
            return true;
        // Collinear edges that share an end overlap beyond it when their
        // other ends lie on the same side of it.
        const s = shared[0];
        const a = same(ends[0], s) ? ends[1] : ends[0];
        const b = same(others[0], s) ? others[1] : others[0];
        return (a[0] - s[0]) * (b[0] - s[0]) + (a[1] - s[1]) * (b[1] - s[1]) <= 0;
    }

    // The pieces a self-intersecting outline winds around more than once,
    // shaded darker, and those it winds the other way, shaded in the
    // second colour, so that the figure shows what the sum counts.
    function windingShades(view, vertices) {
        if (vertices.length < 4 || vertices.length > 40)
            return "";
        const pieces = [];
        const areas = windingAreas(vertices, pieces);
        if (areas.size < 2 || pieces.length > 4000)
            return "";
        const main = [...areas].reduce((a, b) => (b[1] > a[1] ? b : a))[0] > 0 ? 1 : -1;
        let markup = "";
        for (const piece of pieces) {
            const extra = Math.abs(piece.winding) - 1;
            const other = Math.sign(piece.winding) !== main;
            if (extra === 0 && !other)
                continue;
            const corners = piece.corners.map((c) => view.screen(c)).map((q) => `${round(q[0])},${round(q[1])}`).join(" ");
            const color = other ? colors.second : colors.first;
            const opacity = other ? 0.3 : Math.min(0.25 * extra, 0.6);
            markup += element("polygon", { points: corners, fill: color, "fill-opacity": opacity, stroke: color,
                                           "stroke-opacity": opacity, "stroke-width": 0.5 });
        }
        return markup;
    }

    function polygonPriority(count) {
        return (i) => (i === 0 ? 0 : i === count - 1 ? 1 : (i + 1) % 10 === 0 ? 2 : (i + 1) % 5 === 0 ? 3 : 4 + i);
    }

    function drawPolygon(values, result) {
        const title = "The polygon, as polyarea read it";
        if (values.length === 0)
            return emptyFigure(title, "No vertex count could be read.");
        const count = values[0];
        if (count < 0 || count > 99)
            return emptyFigure(title, `The vertex count ${count} is outside 0 to 99: the program stops before the vertices.`);
        const vertices = pairs(values, 1, Math.floor((values.length - 1) / 2));
        if (vertices.length === 0)
            return emptyFigure(title, `Vertex count ${count}: no vertex to draw.`);
        const view = makeView(vertices);
        const screen = vertices.map(view.screen);
        const findings = [];
        const captions = infiniteCaption(vertices);
        const taken = [];
        let body = gridAndAxes(view, taken);
        const finite = allFinite(vertices);
        const outline = screen.map((q) => `${round(q[0])},${round(q[1])}`).join(" ");
        if (finite) {
            body += element("polygon", { points: outline, fill: colors.fill, "fill-opacity": 0.7,
                                         stroke: colors.first, "stroke-width": 2, "stroke-linejoin": "round" });
            body += windingShades(view, vertices);
        }
        // Arrows on at most a dozen edges, evenly spread, long enough;
        // drawn over the points.
        const n = vertices.length;
        let arrows = "";
        if (finite && n > 1) {
            for (let i = 0; i < n; i += Math.max(1, Math.ceil(n / 12))) {
                const a = screen[i];
                const b = screen[(i + 1) % n];
                if (Math.hypot(b[0] - a[0], b[1] - a[1]) >= 9)
                    arrows += arrow(a, b, colors.first);
            }
        }
        // Of many vertices only the first, the last and every fifth or
        // tenth are candidates for a label; the rest show on hover.
        const names = vertices.map((_, i) => String(i + 1));
        const every = n <= 24 ? 1 : n <= 60 ? 5 : 10;
        const candidates = pointLabels(view, vertices, names, colors.first, polygonPriority(n))
            .filter((item) => item.label.split(" = ").some((name) => {
                const k = Number(name);
                return every === 1 || k === 1 || k === n || k % every === 0;
            }));
        const labels = placeLabels(candidates, taken);
        labels.omitted += pointLabels(view, vertices, names, colors.first, polygonPriority(n)).length - candidates.length;
        body += labels.markup;
        vertices.forEach((p, i) => {
            body += point(view, p, `vertex ${i + 1}`, colors.first);
        });
        body += arrows;
        const { text: resultText, exitCode } = resultOf(result);
        if (finite && n >= 3) {
            const { exact, exponent } = exactPoints(vertices);
            let twice = 0n;
            for (let i = 0; i < n; i++) {
                const p = exact[i];
                const q = exact[(i + 1) % n];
                twice += p[0] * q[1] - q[0] * p[1];
            }
            const direction = twice > 0n ? "counter-clockwise" : twice < 0n ? "clockwise" : "no direction";
            const shown = exitCode === 0 && resultText !== null
                ? (twice < 0n ? "\u2212" : twice > 0n ? "+" : "") + resultText
                : "\u2248 " + approximate(twice, 2 * exponent - 1).toPrecision(6);
            captions.push({ text: `signed area ${shown} (${direction}); the result is its absolute value` });
            const repeats = repeatedVertices(exact);
            for (const [a, b] of repeats.slice(0, 3)) {
                findings.push(`Vertex ${b + 1} lies exactly on vertex ${a + 1}, at (${vertices[a][0]}, ${vertices[a][1]}): ` +
                              "the outline passes that point twice; two vertices in one place are no crossing of edges.");
            }
            const crossings = crossingEdges(exact, n * n).filter(([i, j]) => !meetOnlyAtSharedEnd(exact, i, j));
            if (crossings.length > 0) {
                const [i, j] = crossings[0];
                const winding = windingSentence(vertices, exitCode === 0 ? resultText : null);
                findings.push(`The polygon intersects itself (edges ${i + 1}\u2192${i + 2 > n ? 1 : i + 2} and ` +
                              `${j + 1}\u2192${j + 2 > n ? 1 : j + 2} meet): ${winding.text}.`);
                captions.push({ text: winding.twice ? "self-intersecting: a region wound twice counts twice"
                                    : winding.opposite ? "self-intersecting: the parts that wind the other way count negative"
                                    : "self-intersecting: each region counts as often as it is wound",
                                color: colors.result });
            }
        }
        if (exitCode === 0 && resultText !== null)
            captions.push({ text: `area ${resultText}` });
        captions.push({ text: `grid step ${stepLabel(view)}`, color: colors.muted });
        let note = vertices.length < count
            ? `Vertices 1 to ${vertices.length} of ${count} read before the reading failed.`
            : `${count} vertices; the last one joins the first${arrows ? "; the arrows show their order" : ""}.`;
        if (labels.omitted > 0)
            note += ` ${labels.omitted} of the labels are left out, so that the others can be read: hover over a point, or reach the points with the Tab key and move between them with the arrow keys, for each one's number and coordinates.`;
        return { svg: svgDocument(title, body, captions), note, findings };
    }

    // ---- segcross ----

    // Where the lines through p1 p2 and p3 p4 cross, as doubles (for the
    // drawing only), or null for parallel lines.
    function linesCross(p1, p2, p3, p4) {
        const d = (p2[0] - p1[0]) * (p4[1] - p3[1]) - (p2[1] - p1[1]) * (p4[0] - p3[0]);
        if (d === 0 || !Number.isFinite(d))
            return null;
        const t = ((p3[0] - p1[0]) * (p4[1] - p3[1]) - (p3[1] - p1[1]) * (p4[0] - p3[0])) / d;
        const q = [p1[0] + t * (p2[0] - p1[0]), p1[1] + t * (p2[1] - p1[1])];
        return Number.isFinite(q[0]) && Number.isFinite(q[1]) ? q : null;
    }

    // What the exact geometry of two segments is: { pointSegments, parallel,
    // coincident, meet } (meet: whether they share a point, exactly).
    function segmentFacts(ends) {
        const { exact } = exactPoints(ends);
        const [a, b, c, d] = exact;
        const same = (p, q) => p[0] === q[0] && p[1] === q[1];
        const pointSegments = [same(a, b) ? 1 : 0, same(c, d) ? 2 : 0].filter((k) => k);
        const determinant = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0]);
        const parallel = determinant === 0n && pointSegments.length === 0;
        const coincident = parallel && orientation(a, b, c) === 0;
        return { pointSegments, parallel, coincident, meet: segmentsTouch(a, b, c, d) };
    }

    function segmentFindings(facts, meets, exitCode) {
        const findings = [];
        for (const k of facts.pointSegments) {
            findings.push(`P${2 * k - 1} = P${2 * k}: the ${k === 1 ? "first" : "second"} segment is a single ` +
                          "point, so its line is not defined: the program writes that point if it lies on " +
                          "the other segment, and otherwise that the segments do not meet.");
        }
        if (facts.coincident) {
            findings.push("The two segments lie on one line: there is no single crossing point; the program " +
                          "writes the common end point of smallest x (then smallest y), if the segments " +
                          "overlap, and otherwise that they do not meet.");
        } else if (facts.parallel) {
            findings.push("The segments are parallel (the determinant is 0): their lines never cross, so they " +
                          "do not meet.");
        }
        if (exitCode === 0 && facts.meet !== meets) {
            findings.push(facts.meet
                ? "Exactly, the segments share a point, but the program's rounded arithmetic puts the " +
                  "crossing just outside one of them: it writes that they do not meet."
                : "Exactly, the segments do not share a point, but the program's rounded arithmetic puts the " +
                  "crossing on both: it writes that point.");
        }
        return findings;
    }

    function drawSegments(values, result) {
        const title = "The two segments, as segcross read them";
        const ends = pairs(values, 0, Math.floor(values.length / 2));
        if (ends.length === 0)
            return emptyFigure(title, "No end point could be read.");
        const { text: resultText, exitCode } = resultOf(result);
        const written = resultText === null ? null : /x=(\S+) y=(\S+)$/.exec(resultText);
        const meets = exitCode === 0 && written !== null;
        const finite = allFinite(ends);
        const complete = ends.length === 4 && finite;
        let crossing = complete ? linesCross(ends[0], ends[1], ends[2], ends[3]) : null;
        if (meets)
            crossing = [Number(written[1]), Number(written[2])];
        // The lines' crossing is drawn when it lies near the segments.
        const spread = makeView(ends);
        const near = crossing !== null &&
                     Math.abs(spread.toX(crossing[0]) - spread.toX(ends[0][0])) < 2000 &&
                     Math.abs(spread.toY(crossing[1]) - spread.toY(ends[0][1])) < 2000;
        const view = makeView(near ? ends.concat([crossing]) : ends);
        const findings = [];
        const captions = infiniteCaption(ends);
        const taken = [];
        let body = gridAndAxes(view, taken);
        const segmentColors = [colors.first, colors.second];
        if (complete && !meets && crossing !== null) {
            // The lines' extensions from the nearer end of each segment.
            const target = near ? crossing : null;
            for (const [a, b] of [[0, 1], [2, 3]]) {
                if (target === null)
                    break;
                const da = Math.hypot(view.toX(ends[a][0]) - view.toX(target[0]), view.toY(ends[a][1]) - view.toY(target[1]));
                const db = Math.hypot(view.toX(ends[b][0]) - view.toX(target[0]), view.toY(ends[b][1]) - view.toY(target[1]));
                body += segment(view, da < db ? ends[a] : ends[b], target, segmentColors[a / 2],
                                { dashed: true, width: 1.5 });
            }
        }
        // Segments on one line: the first drawn as a wide band under the
        // second, so that neither hides the other.
        const oneLine = complete && segmentFacts(ends).coincident;
        for (const [a, b] of [[0, 1], [2, 3]]) {
            if (b < ends.length && finite)
                body += segment(view, ends[a], ends[b], segmentColors[a / 2], { width: oneLine && a === 0 ? 8 : 2.5 });
        }
        const names = ends.map((_, i) => "P" + (i + 1));
        const items = pointLabels(view, ends, names, colors.ink, (i) => i);
        if (crossing !== null && (meets || near)) {
            const [x, y] = view.screen(crossing);
            items.push({ x, y, label: meets ? "crossing" : "lines cross", color: colors.result, priority: 9 });
        }
        const labels = placeLabels(items, taken);
        body += labels.markup;
        ends.forEach((p, i) => {
            body += point(view, p, names[i], segmentColors[Math.floor(i / 2)]);
        });
        if (meets) {
            body += point(view, crossing, "crossing as written", colors.result);
            captions.push({ text: `they meet at x=${written[1]} y=${written[2]}` });
        } else if (exitCode === 0) {
            captions.push({ text: "the segments do not meet" });
        }
        if (complete) {
            const facts = segmentFacts(ends);
            findings.push(...segmentFindings(facts, meets, exitCode));
            if (!meets && crossing !== null) {
                const where = `(${Number(crossing[0].toPrecision(6))}, ${Number(crossing[1].toPrecision(6))})`;
                body += near ? point(view, crossing, "the lines cross", colors.result, { hollow: true }) : "";
                captions.push({ text: near ? `the lines cross at about ${where} (dashed), outside a segment`
                                           : `the lines cross far outside the drawing, at about ${where}`,
                                color: colors.result });
            } else if (crossing === null && !meets) {
                captions.push({ text: facts.coincident ? "both segments lie on one line"
                                                       : facts.pointSegments.length ? "a segment is a single point"
                                                                                    : "the lines are parallel",
                                color: colors.result });
            }
        }
        captions.push({ text: `grid step ${stepLabel(view)}`, color: colors.muted });
        const note = ends.length < 4 ? `End points 1 to ${ends.length} of 4 read before the reading failed.`
                                     : "P1 P2 is the first segment, P3 P4 the second.";
        return { svg: svgDocument(title, body, captions), note, findings };
    }

    // ---- crossarea ----

    function drawCrossProducts(values, result) {
        const title = "The three points and the origin, as crossarea read them";
        const points = pairs(values, 0, Math.floor(values.length / 2));
        if (points.length < 3)
            return emptyFigure(title, "The six integers could not be read.");
        const origin = [0, 0];
        const view = makeView(points.concat([origin]));
        const o = view.screen(origin);
        const q = points.map(view.screen);
        const { text: resultText, exitCode } = resultOf(result);
        const big = points.map((p) => [BigInt(p[0]), BigInt(p[1])]);
        const cross = (a, b) => big[a][0] * big[b][1] - big[b][0] * big[a][1];
        const products = [cross(0, 1), cross(1, 2)];
        const sum = products[0] + products[1];
        const wrapped = BigInt.asIntN(32, sum);
        const taken = [];
        let body = gridAndAxes(view, taken);
        const triangleColors = [colors.first, colors.second];
        [[0, 1], [1, 2]].forEach(([a, b], k) => {
            const outline = [o, q[a], q[b]].map((p) => `${round(p[0])},${round(p[1])}`).join(" ");
            body += element("polygon", { points: outline, fill: triangleColors[k], "fill-opacity": 0.2,
                                         stroke: triangleColors[k], "stroke-width": 2 });
        });
        const names = ["P1", "P2", "P3", "O"];
        const all = points.concat([origin]);
        const items = pointLabels(view, all, names, colors.ink, (i) => (i === 3 ? 3.5 : i));
        // The triangles' own labels, at their centres.
        [[0, 1, "P1 \u00d7 P2"], [1, 2, "P2 \u00d7 P3"]].forEach(([a, b, label], k) => {
            const s = sign(products[k]);
            const full = label + (s > 0 ? " (+)" : s < 0 ? " (\u2212)" : " (0)");
            const cx = (o[0] + q[a][0] + q[b][0]) / 3;
            const cy = (o[1] + q[a][1] + q[b][1]) / 3;
            const box = labelBox(cx, cy, full, "middle");
            if (!taken.some((t) => overlaps(t, box))) {
                taken.push(box);
                body += text(cx, cy, full, { fill: triangleColors[k], "text-anchor": "middle", "class": "gb-label" });
            }
        });
        body += placeLabels(items, taken).markup;
        all.forEach((p, i) => {
            body += point(view, p, i === 3 ? "the origin O" : names[i], colors.ink);
        });
        const findings = [];
        const captions = [{ text: `P1 \u00d7 P2 = ${products[0]}, P2 \u00d7 P3 = ${products[1]}, sum ${sum}` }];
        const stays = wrapped === -(2n ** 31n);
        const written = exitCode === 0 && resultText !== null ? `, ${resultText}.` : ".";
        if (wrapped !== sum) {
            findings.push(`The sum of the cross products, ${sum}, lies outside the 32-bit Integer range ` +
                          `(\u22122147483648 to 2147483647): the program's Integer arithmetic wraps it to ` +
                          `${wrapped}` + (stays ? ", which has no positive counterpart and stays negative" : "") +
                          `, and writes half of ${stays ? "that" : "its absolute value"}` + written);
            captions.push({ text: `32-bit wrap: the sum ${sum} is taken as ${wrapped}`, color: colors.result });
        } else if (stays) {
            findings.push("The sum of the cross products is \u22122147483648, which has no positive counterpart " +
                          "in a 32-bit Integer: its absolute value stays negative, and the program writes half " +
                          "of it" + written);
            captions.push({ text: "the sum \u22122147483648 has no positive 32-bit counterpart", color: colors.result });
        }
        // The triangle's own area has the third product, P3 x P1, too.
        const triangle = products[0] + products[1] + cross(2, 0);
        const triangleArea = (triangle < 0n ? -triangle : triangle);
        const halved = `${triangleArea / 2n}.${triangleArea % 2n === 0n ? "00" : "50"}`;
        findings.push(`The result is half the absolute sum of P1 \u00d7 P2 and P2 \u00d7 P3, the area of the path ` +
                      `O \u2192 P1 \u2192 P2 \u2192 P3 \u2192 O: it is not the area of the triangle P1 P2 P3, which is ` +
                      `${halved} (half of |P1 \u00d7 P2 + P2 \u00d7 P3 + P3 \u00d7 P1| = ${triangleArea})` +
                      (exitCode === 0 && resultText !== null && resultText === halved ? ", the same here by chance" : "") + ".");
        if (exitCode === 0 && resultText !== null)
            captions.push({ text: "half the absolute sum: " + resultText + ` (the triangle's area: ${halved})` });
        captions.push({ text: `grid step ${stepLabel(view)}`, color: colors.muted });
        return { svg: svgDocument(title, body, captions), findings,
                 note: "Each triangle O Pi Pj has half the cross product Pi \u00d7 Pj as signed area; " +
                       "the result is half the absolute sum of the two." };
    }

    const drawers = { polyarea: drawPolygon, segcross: drawSegments, crossarea: drawCrossProducts };

    // options.textScale: how much larger than usual the text is drawn (1
    // and up), for a figure shown small.
    function draw(programName, values, result, options = {}) {
        const drawer = drawers[programName];
        if (drawer === undefined)
            throw new Error("no drawing for the program " + programName + " (web/drawing.js)");
        const scale = Math.min(Math.max(options.textScale || 1, 1), 2);
        fontSize = Math.round(baseFontSize * scale);
        charWidth = baseCharWidth * (fontSize / baseFontSize);
        captionStep = Math.round(18 * (fontSize / baseFontSize));
        try {
            return drawer(Array.from(values), result);
        } finally {
            fontSize = baseFontSize;
            charWidth = baseCharWidth;
            captionStep = 18;
        }
    }

    return { draw };
})();

if (typeof module === "object" && module.exports)
    module.exports = geombatchDrawing;
