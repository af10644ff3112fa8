"use strict";
// The figure of a program's input, drawn from the numbers as the program
// read them, as SVG markup with nothing outside it: a plot with axes, grid
// and tick labels in the data's own units (the same scale on both axes),
// every point focusable with its coordinates shown on hover and on focus,
// labels that move aside or thin out where they would overlap, coinciding
// points labelled once, and beneath the plot what the figure says (the
// program's own: web/programs/NAME.js draws it with the helpers here).
// Geometric facts are decided exactly, on the values as stored (each
// double is a binary fraction, taken here as a BigInt).
//
// The one entry, usable in the page, in a worker, in Node.js or in any
// other page that includes this file:
//
//   geombatchDrawing.draw(programName, values, result, { textScale })
//     programName  a program with its file web/programs/NAME.js, loaded
//     values       the numbers as the reader stored them, in the order the
//                  program reads them (fewer when the reading stopped
//                  early)
//     result       optional { text, exitCode }: the result file's text (or
//                  null) and the exit code of the run, for the captions
//     textScale    optional, 1 to 2: the text drawn that much larger, for a
//                  figure shown narrower than 480 pixels
//   returns { svg, note, findings }
//     svg          the markup of one <svg> element (its own styles inside,
//                  scoped to the class "geombatch-figure")
//     note         a sentence on what is drawn
//     findings     sentences on where the figure and the result may seem
//                  to disagree (such as a self-intersecting polygon, or
//                  a crossing that the rounding decides)
//
// In the page: container.innerHTML = geombatchDrawing.draw(...).svg. In
// Node.js: require("./drawing.js").draw(...), after the program's file.
// The points' keys work through the markup's own handler, the hover and
// focus through its own styles.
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

    // What each program's drawing (web/programs/NAME.js) draws with.
    const kit = Object.freeze({
        allFinite, approximate, arrow, colors, element, emptyFigure, exactPoints, gridAndAxes, infiniteCaption,
        labelBox, makeView, orientation, overlaps, pairs, placeLabels, point, pointLabels, resultOf, round,
        segment, segmentsTouch, sign, stepLabel, svgDocument, text,
    });
    const drawers = new Map();

    function drawerOf(programName) {
        if (!drawers.has(programName)) {
            const programs = globalThis.geombatchPagePrograms || {};
            if (!Object.prototype.hasOwnProperty.call(programs, programName) || typeof programs[programName].drawing !== "function")
                throw new Error(`no drawing for the program ${programName} (web/programs/${programName}.js)`);
            drawers.set(programName, programs[programName].drawing(kit));
        }
        return drawers.get(programName);
    }

    // options.textScale: how much larger than usual the text is drawn (1
    // and up), for a figure shown small.
    function draw(programName, values, result, options = {}) {
        const drawer = drawerOf(programName);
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
