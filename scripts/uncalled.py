#!/usr/bin/env python3
"""Lists the public operations and slots of the libraries that nothing outside the tests names.

    scripts/uncalled.py [folder ...]

A name counts as called when it appears anywhere in the program's sources (libraries, the
program, the samples, QML pages and forms) other than on a line that declares or defines an
operation of that name. Public slots and Q_INVOKABLE operations are marked: scripts and web forms reach them
through the meta-object system by name, so they may be meant for those callers only.
Overrides of virtual operations are left out, since the base's callers reach them. A declaration
whose parameters go on over several lines is read as one.

Each listed operation is decided in docs/UNCALLED.md, one table row per header and name. The
script prints the operations that have no row, and the stale rows: a kept operation that is now
called or no longer declared, a removed operation that is declared again, and a wired
operation that nothing calls again. It exits with 1 when it printed anything.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARIES = ['foundation', 'geometry', 'render', 'model', 'scene', 'view3d', 'database', 'server',
             'domains', 'bim', 'formats', 'core', 'app']
CALLERS = LIBRARIES + ['samples']
SOURCE_SUFFIXES = ('.cpp', '.h', '.qml', '.ui', '.js', '.html')

DECLARATION = re.compile(
    r'^\s*(?:Q_INVOKABLE\s+)?(?:virtual\s+|static\s+|inline\s+|explicit\s+)*'
    r'[\w:<>,*&\s]+?[\s*&](\w+)\s*\([^;{]*\)\s*(const)?\s*(override|final)?[^;{]*[;{]')
# The first line of a declaration whose parameters go on over further lines.
OPEN_DECLARATION = re.compile(
    r'^\s*(?:Q_INVOKABLE\s+)?(?:virtual\s+|static\s+|inline\s+|explicit\s+)*'
    r'[\w:<>,*&]+[\w:<>,*&\s]*?[\s*&](\w+)\s*\([^;{)]*$')
SECTION = re.compile(r'^\s*(public|protected|private)\s*(Q_SLOTS|slots)?\s*:')
SIGNALS = re.compile(r'^\s*(signals|Q_SIGNALS)\s*:')
DECISIONS = os.path.join(ROOT, 'docs', 'UNCALLED.md')
DECISION_ROW = re.compile(r'^\|\s*`([^`:]+):(\w+)`\s*\|\s*([^|]*?)\s*\|')
REMOVED = 'remove'
WIRED = 'wire'


def sources(folders, suffixes):
    for folder in folders:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs[:] = [d for d in dirs if not d.startswith('build')]
            for name in files:
                if name.endswith(suffixes):
                    yield os.path.join(base, name)


def statements(stream):
    """(line number, text) of each line, a declaration that goes on over further lines joined
    with them into one text up to its ';' or '{'."""
    pending = None
    for number, line in enumerate(stream, 1):
        if pending is not None:
            pending = (pending[0], pending[1].rstrip('\n') + ' ' + line.strip())
            if re.search(r'[;{}]', line):
                yield pending
                pending = None
            continue
        if OPEN_DECLARATION.match(line) and not re.search(r'[;{}]', line):
            pending = (number, line)
            continue
        yield number, line
    if pending is not None:
        yield pending


def declared_operations(header):
    """(name, is_slot, line) of the public operations of the classes in the header."""
    found = []
    section = None
    slot = False
    with open(header, errors='ignore') as stream:
        for number, line in statements(stream):
            if re.match(r'^\s*(class|struct)\s+\w', line) and not line.rstrip().endswith(';'):
                section = 'public' if re.match(r'^\s*struct', line) else 'private'
                slot = False
                continue
            match = SECTION.match(line)
            if match:
                section = match.group(1)
                slot = bool(match.group(2))
                continue
            if SIGNALS.match(line):
                section = 'signals'
                continue
            if section != 'public':
                continue
            match = DECLARATION.match(line)
            if not match or match.group(3) or 'operator' in line or '~' in line:
                continue
            name = match.group(1)
            if name in ('if', 'for', 'while', 'switch', 'return') or len(name) < 3:
                continue
            found.append((name, slot or 'Q_INVOKABLE' in line, number))
    return found


def decisions():
    """{(header, name): decision} of the table in docs/UNCALLED.md."""
    table = {}
    if os.path.exists(DECISIONS):
        with open(DECISIONS, errors='ignore') as stream:
            for line in stream:
                match = DECISION_ROW.match(line)
                if match:
                    table[(match.group(1), match.group(2))] = match.group(3)
    return table


def declares(header, name):
    path = os.path.join(ROOT, header)
    return os.path.exists(path) and any(found == name for found, _, _ in declared_operations(path))


def called_words():
    """How often each word occurs in the callers' sources, declarations and definitions left out."""
    words = {}
    definition = re.compile(r'^(?!\s)[\w:<>,*&\s]*?(\w+)::(\w+)\s*\(')
    for path in sources(CALLERS, SOURCE_SUFFIXES):
        with open(path, errors='ignore') as stream:
            for _, line in (statements(stream) if path.endswith('.h') else enumerate(stream)):
                skipped = set()
                match = definition.match(line)
                if match:
                    skipped.add(match.group(2))
                if path.endswith('.h'):
                    match = DECLARATION.match(line)
                    if match:
                        skipped.add(match.group(1))
                for word in re.findall(r'[A-Za-z_]\w*', line):
                    if word not in skipped:
                        words[word] = words.get(word, 0) + 1
    return words


def main():
    folders = sys.argv[1:] or LIBRARIES
    words = called_words()
    uncalled = []
    for header in sources(folders, ('.h',)):
        for name, slot, line in declared_operations(header):
            if words.get(name, 0) == 0:
                uncalled.append((os.path.relpath(header, ROOT), line, name, slot))
    table = decisions()
    listed = {(header, name) for header, _, name, _ in uncalled}
    undecided = [entry for entry in sorted(uncalled) if (entry[0], entry[2]) not in table]
    for header, line, name, slot in undecided:
        print('%s:%d: %s%s' % (header, line, name, ' (slot)' if slot else ''))
    stale = 0
    in_scope = lambda header: any(header.startswith(folder.rstrip('/') + '/') for folder in folders)
    for (header, name), decision in sorted(table.items()):
        if not in_scope(header):
            continue
        if decision == REMOVED:
            reason = 'removed, but declared again' if declares(header, name) else None
        elif decision == WIRED:
            if not declares(header, name):
                reason = 'no longer declared'
            else:
                reason = 'wired, but nothing calls it' if (header, name) in listed else None
        elif (header, name) in listed:
            reason = None
        else:
            reason = 'now called' if declares(header, name) else 'no longer declared'
        if reason:
            stale += 1
            print('%s: stale row %s:%s (%s): %s'
                  % (os.path.relpath(DECISIONS, ROOT), header, name, decision, reason))
    print('%d operations, %d undecided, %d stale rows' % (len(uncalled), len(undecided), stale),
          file=sys.stderr)
    return 1 if undecided or stale else 0


if __name__ == '__main__':
    sys.exit(main())
