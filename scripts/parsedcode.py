"""The translation units of this build as libclang parses them, for the checks that read the
libraries' parsed code (scripts/filenumbers.py, scripts/pathsfromfiles.py,
scripts/boundedrecursion.py).

A check gives the test of which sources are its own and a function that names what is wrong
with one cursor; run() parses every unit of the build's compile_commands.json that is its own,
in parallel, asks the function about every cursor of its own files and prints what it named,
one finding a line, and every unit that clang did not parse without an error: a unit with an
error is read only in part, so a check that let it pass would pass code it never saw.
"""
import glob
import json
import multiprocessing
import os
import re
import shlex
import sys

import clang.cindex as ci

# The tree of these scripts, and the source tree of the build a check reads (see source_tree()):
# the same until run() reads a build.
SCRIPTS_TREE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = SCRIPTS_TREE
# The builtin headers of the clang that the bindings load.
RESOURCE_DIR = (sorted(glob.glob('/usr/lib/llvm-14/lib/clang/*'))[-1:] or [''])[0]


def source_tree(build):
    """The tree a build was made from, as its cache names it; else the tree of these scripts."""
    try:
        with open(os.path.join(build, 'CMakeCache.txt'), encoding='utf-8') as cache:
            for line in cache:
                if line.startswith('CMAKE_HOME_DIRECTORY:'):
                    return os.path.realpath(line.split('=', 1)[1].strip())
    except OSError:
        pass
    return SCRIPTS_TREE


def compile_arguments(entry):
    """The arguments of a compile command that libclang understands."""
    words = list(entry['arguments']) if 'arguments' in entry else shlex.split(entry['command'])
    kept = []
    skip = False
    for position, word in enumerate(words[1:], 1):
        if skip:
            skip = False
            continue
        if word == '-include' and words[position + 1].endswith('cmake_pch.hxx'):
            # The build's precompiled headers are the compiler's own: their headers are read.
            with open(words[position + 1]) as headers:
                for header in re.findall(r'^#include <([^>]+)>', headers.read(), re.M):
                    kept += ['-include', header]
            skip = True
            continue
        if word in ('-o', '-MF', '-MT', '-MQ'):
            skip = True
            continue
        if word == '-c' or word == entry['file'] or word.startswith(('-fsanitize', '-W',
                                                                     '-fno-sanitize')) \
                or word in ('-gz', '-g'):
            continue
        kept.append(word)
    return kept + ['-Wno-everything', '-ferror-limit=0', '-resource-dir', RESOURCE_DIR]


def parse(entry, full=False):
    """The unit of a compile command as libclang parses it, and the errors clang reports in it as
    (file, line, text); None and the reason when it cannot be loaded. full: with what the end of
    a unit brings (the templates it instantiates), as the compiler parses it."""
    os.chdir(entry['directory'])
    options = 0 if full else ci.TranslationUnit.PARSE_INCOMPLETE
    try:
        unit = ci.Index.create().parse(entry['file'], args=compile_arguments(entry),
                                       options=options)
    except ci.TranslationUnitLoadError as error:
        return None, [('?', 0, 'does not parse: %s' % error)]
    return unit, [(d.location.file.name if d.location.file else '?', d.location.line,
                   d.spelling) for d in unit.diagnostics if d.severity >= ci.Diagnostic.Error]


def _walk(cursor, finding, found):
    what = finding(cursor)
    if what:
        location = cursor.location
        found.add((os.path.relpath(os.path.realpath(location.file.name), ROOT),
                   location.line, location.column, what))
    for child in cursor.get_children():
        _walk(child, finding, found)


class _Unit:
    """One unit's parse and the check's walk over it, run in a worker process; facts, when given,
    gathers what the check judges over all units together."""

    def __init__(self, own, finding, facts=None):
        self.own = own
        self.finding = finding
        self.facts = facts

    def __call__(self, entry):
        unit, diagnostics = parse(entry)
        errors = ['%s:%d: %s' % diagnostic for diagnostic in diagnostics]
        if unit is None:
            return entry['file'], errors, set(), None
        found = set()
        for child in unit.cursor.get_children():
            if child.location.file is not None and self.own(child.location.file.name):
                _walk(child, self.finding, found)
        return entry['file'], errors, found, self.facts(unit) if self.facts else None


QT_HEADERS = '/usr/include/x86_64-linux-gnu/qt5'


def check_fixtures(folder, finding, facts=None, judge=None):
    """Each fixture's findings and errors are those its "// expect: " lines name, on their line:
    the start of the finding's text, or "error" for an error clang reports there. The fixtures
    are judged together, as the units of one build."""
    expected = {}
    results = {}
    gathered = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.cpp'):
            continue
        path = os.path.realpath(os.path.join(folder, name))
        with open(path, encoding='utf-8') as text:
            lines = text.read().split('\n')
        expected[path] = sorted((number, line.split('// expect: ', 1)[1].strip())
                                for number, line in enumerate(lines, 1) if '// expect: ' in line)
        includes = ['-I' + os.path.join(ROOT, library) for library in ('foundation', 'geometry')]
        for module in ('', 'QtCore', 'QtGui', 'QtWidgets'):
            includes += ['-isystem', os.path.join(QT_HEADERS, module)]
        entry = {'directory': folder, 'file': path,
                 'arguments': ['c++', '-std=c++17', '-fPIC'] + includes + ['-c', path]}

        def own(source):
            return os.path.realpath(source).startswith(folder + os.sep)

        unit_check = _Unit(own, finding, facts(own) if facts else None)
        _, errors, found, unit_facts = unit_check(entry)
        results[path] = {(line, what) for _, line, _, what in found}
        results[path] |= {(int(error.split(':')[1]), 'error') for error in errors
                          if error.startswith(path + ':')}
        results[path] |= {(0, 'error: ' + error) for error in errors
                          if not error.startswith(path + ':')}
        if unit_facts is not None:
            gathered.append(unit_facts)
    if judge:
        for relative, line, _, what in judge(gathered):
            path = os.path.realpath(os.path.join(ROOT, relative))
            if path in results:
                results[path].add((line, what))
    failures = 0
    for path in sorted(expected):
        result = sorted(results[path])
        want = expected[path]
        if len(result) != len(want) or any(
                line != want_line or not what.startswith(text)
                for (line, what), (want_line, text) in zip(result, want)):
            failures += 1
            print('%s:\n  expected: %s\n  found:    %s' % (os.path.basename(path), want, result))
    print('%d fixtures failed' % failures)
    return 1 if failures else 0


def run(own, finding, passed, argv=None, facts=None, judge=None):
    """Parses the build's units whose source is own(path) and asks finding(cursor) about every
    cursor of an own file: a text naming what is wrong there, or None. facts(own), when given,
    makes the function that answers what each unit holds of own files for judge, which takes the list of them all and answers more
    findings, as (path from the root, line, column, text). argv: the build folder, then sources to
    read alone; or --fixtures and a folder of sources, each checked against the findings it
    expects. Prints the findings, or passed with the number of units read when there are none;
    answers the exit status."""
    argv = sys.argv[1:] if argv is None else argv
    if argv[:1] == ['--fixtures']:
        return check_fixtures(os.path.realpath(argv[1]), finding, facts, judge)
    build = argv[0] if argv else os.path.join(SCRIPTS_TREE, 'build-test')
    # The workers the pool forks below take the tree as set here.
    global ROOT
    ROOT = source_tree(build)
    only = {os.path.realpath(source) for source in argv[1:]}
    with open(os.path.join(build, 'compile_commands.json')) as commands:
        entries = json.load(commands)
    seen = set()
    units = []
    for entry in entries:
        path = os.path.realpath(os.path.join(entry['directory'], entry['file']))
        if path in seen or not path.endswith('.cpp') or not own(path) \
                or '_autogen' in path or (only and path not in only):
            continue
        seen.add(path)
        units.append(entry)
    if only and not units:
        print('no translation unit of the checked folders is among the sources given')
        return 1
    jobs = int(os.environ.get('VELMAR_SCAN_JOBS', '0')) or min(os.cpu_count() or 1, 8)
    found = set()
    failed = []
    gathered = []
    with multiprocessing.Pool(jobs) as pool:
        for path, errors, unit_found, unit_facts in pool.imap_unordered(
                _Unit(own, finding, facts(own) if facts else None), units, chunksize=2):
            if errors:
                failed.append((path, errors))
            found |= unit_found
            if unit_facts is not None:
                gathered.append(unit_facts)
    if judge:
        found |= judge(gathered)
    for path, errors in sorted(failed):
        print('%s does not parse without errors, so it is not checked:'
              % os.path.relpath(path, ROOT))
        for error in errors[:5]:
            print('    ' + error)
    for path, line, column, what in sorted(found):
        print('%s:%d:%d: %s' % (path, line, column, what))
    if not failed and not found:
        print(passed % len(units))
    return 1 if failed or found else 0
