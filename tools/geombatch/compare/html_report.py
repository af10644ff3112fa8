"""The HTML report of geombatch-compare: one self-contained page with each
group's shrunk case (the input, both results, the diagnosis) and the drawing
of its figure, with what the drawing finds. The drawing is the page's own
code (web/drawing.js, named by the manifest), embedded as it is; draw_call
is the one place that calls its entry."""

import html
import json

from ..model import program_model as model
from ..hazards import exact_value
from . import text_report
from .comparison import ToolError

# A report's body, and a student's section of a class report, without a
# group to show.
NO_DIFFERENCES = "<p>No differences.</p>"
STYLE = """
body { font-family: sans-serif; margin: 2em; max-width: 60em; }
section { border-top: 1px solid #999; margin-top: 1.5em; padding-top: 0.5em; }
.case { display: flex; flex-wrap: wrap; gap: 2em; }
.case > div { flex: 1 1 20em; }
pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }
.figure svg { width: 100%; max-width: 480px; height: auto; border: 1px solid #ccc; }
td { padding: 0.1em 0.8em 0.1em 0; vertical-align: top; }
h2.student { border-top: 3px solid #333; margin-top: 2em; padding-top: 0.5em; }
"""


def read_drawing(manifest):
    """The drawing code that the manifest names."""
    if manifest.drawing is None:
        raise ToolError("the manifest %s names no drawing code" % manifest.path)
    try:
        with open(manifest.drawing, encoding="utf-8") as f:
            return f.read()
    except OSError as error:
        raise ToolError(
            "cannot read the drawing code %s: %s" % (manifest.drawing, error.strerror)
        ) from None


def js_number(v):
    """A value as the reader stored it, as a JavaScript number."""
    if not isinstance(v, tuple):
        return str(v)
    x = exact_value(v)
    if x is None:
        return "-Infinity" if v[0] else "Infinity"
    return repr(float(x))


def draw_call(program, data, result, exit_code, index):
    """The script that draws a case into the elements figureN and noteN:
    the drawing's entry on the values as the program read them (fewer where
    the reading stopped) and the reference's result; the note says what is
    drawn, what the drawing finds and where the reading stopped."""
    values, code = model.read_values(program, data)
    stopped = " The reading stopped with code %d." % code if code else ""
    text = json.dumps(result.decode("latin-1")) if result is not None else "null"
    script = (
        '(() => { const drawing = geombatchDrawing.draw("%s", [%s], { text: %s, exitCode: %d }); '
        'document.getElementById("figure%d").innerHTML = drawing.svg; '
        'document.getElementById("note%d").textContent = '
        '[drawing.note].concat(drawing.findings).join(" ") + %s; })();'
        % (
            program,
            ", ".join(js_number(v) for v in values),
            text,
            exit_code,
            index,
            index,
            json.dumps(stopped),
        )
    )
    return script.replace("</", "<\\/")  # no end of the script element inside it


def visible(data):
    """Input bytes as text for the page: a line end stays one, every other
    byte outside printable ASCII shows as an escape (\\r, \\t, \\xNN)."""
    out = []
    for c in data:
        if c == 10 or 32 <= c < 127:
            out.append(chr(c))
        else:
            out.append({13: "\\r", 9: "\\t"}.get(c, "\\x%02X" % c))
    return "".join(out)


def result_text(run):
    if run.ending != "exit":
        return run.describe()
    if run.output is None:
        return "(no result file), exit code %d" % run.code
    return "%s (exit code %d)" % (run.output.decode("latin-1") or "(nothing)", run.code)


def notes_list(shrunk):
    """The input's side of the difference, and the student's standard error
    where its run failed."""
    items = "".join("<li>%s</li>" % html.escape(note) for note in shrunk.notes)
    found = "<ul>%s</ul>" % items if items else ""
    if shrunk.hint:
        found += "<p><strong>Hint:</strong> %s</p>" % html.escape(shrunk.hint)
    if text_report.failed(shrunk.outcome.student):
        lines = text_report.stderr_lines(shrunk.outcome.student)
        found += "<p>Student's standard error:</p><pre>%s</pre>" % (
            html.escape("\n".join(lines)) if lines else "(nothing)"
        )
    return found


def section(program, index, count, shrunk, ident=None):
    """The section of group `index`; `ident` tells its elements apart on a
    page of many students' groups (the index where not given)."""
    ident = index if ident is None else ident
    o = shrunk.outcome
    rows = "".join(
        "<tr><td>%s</td><td><code>%s</code></td></tr>" % (html.escape(k), html.escape(v))
        for k, v in (("reference", result_text(o.reference)), ("student", result_text(o.student)))
    )
    return """<section>
<h2>%d. %s</h2>
<p>%d %s; the first, %s, shrunk from %d to %d bytes.</p>
<p>%s</p>
%s
<div class="case">
<div><h3>Input</h3><pre>%s</pre><table>%s</table></div>
<div><h3>Figure</h3><div class="figure" id="figure%d"></div><p id="note%d"></p></div>
</div>
<script>%s</script>
</section>
""" % (
        index,
        html.escape(o.kind),
        count,
        "input" if count == 1 else "inputs",
        html.escape(shrunk.original.case.name),
        len(shrunk.original.case.data),
        len(o.case.data),
        html.escape(o.message),
        notes_list(shrunk),
        html.escape(visible(o.case.data)),
        rows,
        ident,
        ident,
        draw_call(program, o.case.data, o.reference.output, o.reference.code, ident),
    )


def write(path, drawing, program, title, summary, groups):
    """Writes the report of `groups`, (count, Shrunk) pairs, to `path`."""
    body = "".join(
        section(program, i, count, shrunk) for i, (count, shrunk) in enumerate(groups, 1)
    )
    write_page(path, drawing, title, "<p>%s</p>" % html.escape(summary), body or NO_DIFFERENCES)


def write_page(path, drawing, title, head, body):
    """Writes a page: the title, `head` and `body` (HTML), with the drawing
    code."""
    page = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>%s</title>
<style>%s</style>
<script>%s</script>
</head>
<body>
<h1>%s</h1>
%s
%s
</body>
</html>
""" % (
        html.escape(title),
        STYLE,
        drawing.replace("</script", "<\\/script"),
        html.escape(title),
        head,
        body,
    )
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
