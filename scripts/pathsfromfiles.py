#!/usr/bin/python3
"""Refuses a path joined by hand where a reader opens a file.

    scripts/pathsfromfiles.py [build folder [source ...]]

A name that a file brings becomes a path only through basic::fileInFolder or
basic::pathInFolder, whose basic::FolderPath the readers' own openers of named files take
(basic::readFileInFolder, datamodelMesh::findFile, ...). Qt's openers take any text, so the type
cannot stop a reader that joins a folder and a name itself and opens the result with them. This
script reads the parsed code of every translation unit of the file formats' libraries and of the
model lists (from the build's compile_commands.json, with libclang) and prints each opener
(the construction of a QFile, QSaveFile, QImage, QImageReader, QPixmap or basic::WholeFile, or
a call of setFileName or load) whose path is such a join, in the call itself or in the
initialiser of the local variable it names:

- `QDir::filePath` or `QDir::absoluteFilePath` of anything but a literal name;
- a `+` of '/' or "/" onto a text.

Names the program makes itself are literals and pass. It exits with 1 when it printed anything,
or when a translation unit does not parse.
"""
import json
import multiprocessing
import os
import re
import sys

import clang.cindex as ci

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
READER_FOLDERS = ('formats/', 'bim/persistence/')
OPENERS = {'QFile', 'QSaveFile', 'QImage', 'QImageReader', 'QPixmap', 'WholeFile'}
OPENING_CALLS = {'setFileName', 'load'}
JOINS = {'filePath', 'absoluteFilePath'}
SLASHES = {"'/'", '"/"', "QLatin1Char ( '/' )", "QChar ( '/' )", 'QLatin1String ( "/" )'}
LITERAL = re.compile(r'^(?:(?:QStringLiteral|QLatin1String|QString)\s*\(\s*)?(?:u8|u|L)?"[^"]*"\s*\)?$')

K = ci.CursorKind


def reader_file(path):
    relative = os.path.relpath(os.path.realpath(path), ROOT)
    return relative.startswith(READER_FOLDERS) and '_autogen' not in relative


def text(cursor):
    return ' '.join(token.spelling for token in cursor.get_tokens())


def stripped(cursor):
    """The expression under implicit casts, parentheses and copies of a text."""
    while True:
        children = list(cursor.get_children())
        if len(children) != 1 or not (
                cursor.kind in (K.UNEXPOSED_EXPR, K.PAREN_EXPR)
                or (cursor.kind == K.CALL_EXPR and cursor.spelling == 'QString')):
            return cursor
        cursor = children[0]


def arguments(cursor):
    return [child for child in cursor.get_children() if child.kind != K.TYPE_REF]


def is_literal(cursor):
    """A name the program makes: a string literal, or one in QStringLiteral and its kin."""
    inner = stripped(cursor)
    if inner.kind == K.STRING_LITERAL:
        return True
    spelled = text(inner)
    if spelled:
        return bool(LITERAL.match(spelled))
    # QStringLiteral expands to a lambda that holds the literal.
    return any(node.kind == K.LAMBDA_EXPR for node in inner.walk_preorder())


def is_slash(cursor):
    spelled = text(cursor)
    if spelled in SLASHES:
        return True
    return not spelled and bool({node.spelling for node in cursor.walk_preorder()
                                 if node.kind == K.STRING_LITERAL} & {'"/"', 'u"/"'})


def is_join(cursor):
    if cursor.kind != K.CALL_EXPR:
        return False
    called = cursor.referenced
    if cursor.spelling in JOINS and called is not None and called.semantic_parent is not None \
            and called.semantic_parent.spelling == 'QDir':
        given = arguments(cursor)[-1:]
        return bool(given) and given[0].kind != K.MEMBER_REF_EXPR and not is_literal(given[0])
    return cursor.spelling == 'operator+' and any(is_slash(operand)
                                                  for operand in cursor.get_children())


def holds_join(cursor, depth=0):
    if is_join(cursor):
        return True
    inner = stripped(cursor)
    if depth == 0 and inner.kind == K.DECL_REF_EXPR and inner.referenced is not None \
            and inner.referenced.kind == K.VAR_DECL:
        return any(holds_join(child, 1) for child in inner.referenced.get_children())
    return any(holds_join(child, depth) for child in cursor.get_children())


def finding(cursor):
    if cursor.kind != K.CALL_EXPR:
        return None
    called = cursor.referenced
    opener = called is not None and (
        (called.kind == K.CONSTRUCTOR and called.spelling in OPENERS)
        or (called.kind == K.CXX_METHOD and called.spelling in OPENING_CALLS
            and called.semantic_parent is not None and called.semantic_parent.spelling in OPENERS))
    if not opener:
        return None
    given = [child for child in cursor.get_children() if child.kind != K.MEMBER_REF_EXPR]
    if cursor.spelling in OPENING_CALLS:
        given = given[-1:]
    else:
        given = arguments(cursor)[:1]
    if given and holds_join(given[0]):
        return '%s opens a path joined by hand: %s' % (called.spelling, text(given[0])[:120])
    return None


def walk(cursor, found):
    what = finding(cursor)
    if what:
        location = cursor.location
        found.add((os.path.relpath(os.path.realpath(location.file.name), ROOT),
                   location.line, location.column, what))
    for child in cursor.get_children():
        walk(child, found)


def compile_arguments(entry):
    words = list(entry['arguments']) if 'arguments' in entry else __import__('shlex').split(
        entry['command'])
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
    return kept + ['-Wno-everything', '-ferror-limit=0']


def check(entry):
    os.chdir(entry['directory'])
    try:
        unit = ci.Index.create().parse(entry['file'], args=compile_arguments(entry),
                                       options=ci.TranslationUnit.PARSE_INCOMPLETE)
    except ci.TranslationUnitLoadError as error:
        return entry['file'], ['does not parse: %s' % error], set()
    errors = ['%s:%d: %s' % (d.location.file.name if d.location.file else '?', d.location.line,
                             d.spelling)
              for d in unit.diagnostics if d.severity >= ci.Diagnostic.Fatal]
    found = set()
    for child in unit.cursor.get_children():
        if child.location.file is not None and reader_file(child.location.file.name):
            walk(child, found)
    return entry['file'], errors, found


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build-test')
    only = {os.path.realpath(source) for source in sys.argv[2:]}
    with open(os.path.join(build, 'compile_commands.json')) as commands:
        entries = json.load(commands)
    seen = set()
    units = []
    for entry in entries:
        path = os.path.realpath(os.path.join(entry['directory'], entry['file']))
        if path in seen or not path.endswith('.cpp') or not reader_file(path) \
                or (only and path not in only):
            continue
        seen.add(path)
        units.append(entry)
    jobs = int(os.environ.get('VELMAR_SCAN_JOBS', '0')) or min(os.cpu_count() or 1, 8)
    found = set()
    failed = []
    with multiprocessing.Pool(jobs) as pool:
        for path, errors, unit_found in pool.imap_unordered(check, units, chunksize=2):
            if errors:
                failed.append((path, errors))
            found |= unit_found
    for path, errors in sorted(failed):
        print('%s does not parse:' % os.path.relpath(path, ROOT))
        for error in errors[:5]:
            print('    ' + error)
    for path, line, column, what in sorted(found):
        print('%s:%d:%d: %s' % (path, line, column, what))
    if not failed and not found:
        print('%d translation units of the readers open no path joined by hand' % len(units))
    return 1 if failed or found else 0


if __name__ == '__main__':
    sys.exit(main())
