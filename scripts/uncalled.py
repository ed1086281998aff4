#!/usr/bin/env python3
"""Lists the public operations and slots of the libraries that nothing outside the tests calls.

    scripts/uncalled.py [folder ...]

The callers are the program's sources (libraries, the program, the samples, QML pages and
forms). A call is resolved to the class whose operation it reaches as far as the sources tell
without a compiler:

- `Class::name(` and `&Class::name` reach the operation of that class or of its bases;
- `object.name(` and `object->name(` reach the class that the object is declared with in the
  same file or as a member in a header (`Type object`, `Type* object`, a smart pointer or
  QPointer of the type, `auto object = new Type`, a cast to the type), or the class that the
  called accessor returns (`getNavigator().name(`), or the class of `this`;
- `name(` inside a member function of a class, or inside an inline body in its header,
  reaches the operation of that class or of its bases.

A call whose object cannot be resolved that way counts for every class that declares an
operation of that name. Comments count for nothing, nor a name that is not called (a variable,
a type, an object name of a form). A name in a string of the code, a QML page, a script, a web
page or a form, and in SLOT(...) or SIGNAL(...), reaches only slots and Q_INVOKABLE operations
(scripts and web forms call them through the meta-object system by name) of any class; the
accessors a Q_PROPERTY names count for its class. Public slots and Q_INVOKABLE operations are
marked in the list. Overrides of virtual operations are left out, since the base's callers
reach them. A declaration whose parameters go on over several lines is read as one.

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
CODE_SUFFIXES = ('.cpp', '.h')
META_SUFFIXES = ('.qml', '.ui', '.js', '.html')

DECLARATION = re.compile(
    r'^\s*(?:Q_INVOKABLE\s+)?(?:virtual\s+|static\s+|inline\s+|explicit\s+)*'
    r'([\w:<>,*&\s]+?)[\s*&](\w+)\s*\([^;{]*\)\s*(const)?\s*(override|final)?[^;{]*[;{]')
# The first line of a declaration whose parameters go on over further lines.
OPEN_DECLARATION = re.compile(
    r'^\s*(?:Q_INVOKABLE\s+)?(?:virtual\s+|static\s+|inline\s+|explicit\s+)*'
    r'[\w:<>,*&]+[\w:<>,*&\s]*?[\s*&](\w+)\s*\([^;{)]*$')
SECTION = re.compile(r'^\s*(public|protected|private)\s*(Q_SLOTS|slots)?\s*:')
SIGNALS = re.compile(r'^\s*(signals|Q_SIGNALS)\s*:')
CLASS_HEAD = re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(class|struct)\s+(?:\w+_EXPORT\s+)?(\w+)')
CLASS_BASES = re.compile(r'\b(?:class|struct)\s+(?:\w+_EXPORT\s+)?(\w+)\s*(?:final\s*)?:([^{;]*)\{')
# A member function defined outside its class, at the start of its line.
DEFINITION = re.compile(r'^(?!\s)[\w:<>,*&\s]*?(\w+)::(~?\w+)\s*\(')
PROPERTY = re.compile(r'Q_PROPERTY\s*\(([^)]*)\)')
IDENTIFIER = re.compile(r'[A-Za-z_]\w*')
WRAPPERS = {'unique_ptr', 'shared_ptr', 'weak_ptr', 'QPointer', 'QScopedPointer',
            'QSharedPointer', 'optional', 'reference_wrapper'}
CASTS = {'qobject_cast', 'dynamic_cast', 'static_cast', 'reinterpret_cast', 'const_cast'}
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'catch', 'delete', 'new', 'case'}
BUILTIN_TYPES = {'void', 'bool', 'char', 'short', 'int', 'long', 'float', 'double', 'unsigned',
                 'signed', 'auto', 'const', 'qint64', 'quint64', 'qint32', 'quint32', 'qreal',
                 'size_t', 'uint', 'quint8', 'quint16', 'qint16'}
STATEMENT_WORDS = KEYWORDS | {'else', 'throw', 'goto', 'emit', 'Q_EMIT', 'co_return', 'do',
                              'and', 'or', 'not', 'typeid', 'decltype', 'alignof'}
DECISIONS = os.path.join(ROOT, 'docs', 'UNCALLED.md')
DECISION_ROW = re.compile(r'^\|\s*`([^`:]+):(\w+)`\s*\|\s*([^|]*?)\s*\|')
REMOVED = 'remove'
WIRED = 'wire'


def sources(folders, suffixes):
    for folder in folders:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs[:] = sorted(d for d in dirs if not d.startswith('build'))
            for name in sorted(files):
                if name.endswith(suffixes):
                    yield os.path.join(base, name)


def split_code(text):
    """The text with comments blanked and the contents of string and character literals
    blanked, newlines kept; and the literals' contents."""
    code = []
    strings = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '/' and text.startswith('//', i):
            end = text.find('\n', i)
            end = n if end < 0 else end
            code.append(' ' * (end - i))
            i = end
        elif c == '/' and text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            code.append(re.sub(r'[^\n]', ' ', text[i:end]))
            i = end
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            open_paren = text.find('(', i + 2)
            delimiter = text[i + 2:open_paren] if open_paren >= 0 else ''
            end = text.find(')' + delimiter + '"', open_paren)
            end = n if end < 0 or open_paren < 0 else end + len(delimiter) + 2
            strings.append(text[i:end])
            code.append('R""' + re.sub(r'[^\n]', ' ', text[i + 3:end]))
            i = end
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            end = min(j + 1, n)
            if c == '"':
                strings.append(text[i + 1:end - 1])
            code.append(c + ' ' * max(end - i - 2, 0) + (c if end - i >= 2 else ''))
            i = end
        else:
            j = i
            while j < n and text[j] not in '/"\'R':
                j += 1
            if j == i:
                j = i + 1
            code.append(text[i:j])
            i = j
    return ''.join(code), strings


def statements(lines):
    """(line number, text) of each line, a declaration that goes on over further lines joined
    with them into one text up to its ';' or '{'."""
    pending = None
    for number, line in enumerate(lines, 1):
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


def last_name(qualified):
    return re.split(r'::', qualified.strip())[-1]


class Header:
    """The classes of one header: their public operations, every operation they declare, the
    bases, the members' types and the operations' return types."""

    def __init__(self, path):
        self.path = path
        with open(path, errors='ignore') as stream:
            self.code, _ = split_code(stream.read())
        self.public = []        # (class, name, is_slot, line)
        self.declared = []      # (class, name, return type)
        self.bases = {}         # class -> [base]
        self.properties = []    # (class, accessor)
        self.bodies = []        # (class, first line, last line) of the class bodies
        self._read()

    def _read(self):
        for match in CLASS_BASES.finditer(self.code):
            text = match.group(2)
            while re.search(r'<[^<>]*>', text):
                text = re.sub(r'<[^<>]*>', ' ', text)
            bases = [last_name(base.split()[-1]) for base in text.split(',') if base.split()]
            self.bases.setdefault(match.group(1), []).extend(bases)
        lines = self.code.split('\n')
        stack = []          # [class, section, is_slot, depth inside its body, first line]
        depth = 0
        waiting = None      # a class whose body has not opened yet
        for number, line in statements(lines):
            head = CLASS_HEAD.match(line)
            if head and not line.rstrip().endswith(';'):
                waiting = (head.group(2), 'public' if head.group(1) == 'struct' else 'private')
            current = stack[-1] if stack and depth == stack[-1][3] else None
            if current and not head:
                section = SECTION.match(line)
                if section:
                    current[1] = section.group(1)
                    current[2] = bool(section.group(2))
                elif SIGNALS.match(line):
                    current[1] = 'signals'
                else:
                    self._member(current, number, line)
            if stack:
                for match in PROPERTY.finditer(line):
                    for accessor in re.findall(r'\b(?:READ|WRITE|RESET)\s+(\w+)', match.group(1)):
                        self.properties.append((stack[-1][0], accessor))
            opened = line.count('{')
            if waiting and opened:
                stack.append([waiting[0], waiting[1], False, depth + 1, number])
                waiting = None
            depth += opened - line.count('}')
            while stack and depth < stack[-1][3]:
                done = stack.pop()
                self.bodies.append((done[0], done[4], number))

    def _member(self, current, number, line):
        cls, section, slot = current[0], current[1], current[2]
        match = DECLARATION.match(line)
        if match:
            name = match.group(2)
            if name in KEYWORDS or name == cls or 'operator' in line or '~' in line:
                return
            returns = last_name(re.sub(r'\b(const|static|virtual|inline|Q_INVOKABLE)\b|[*&]', ' ',
                                       match.group(1)).split()[-1]) if match.group(1).split() else ''
            self.declared.append((cls, name, returns))
            if section == 'public' and not match.group(4) and len(name) >= 3:
                self.public.append((cls, name, slot or 'Q_INVOKABLE' in line, number))
            return

    def class_at(self, number):
        """The innermost class whose body holds the line."""
        found = None
        for cls, first, last in self.bodies:
            if first <= number <= last and (found is None or first >= found[1]):
                found = (cls, first)
        return found[0] if found else None


AFTER_CLASS = re.compile(
    r'\s*(?:<[^;{}()]*>)?\s*(?:const\s*)?[*&]*\s*(?:const\s+)?[*&]*\s*(\w+)\s*(?:[=;{(,)\[]|:(?!:))')
AFTER_WRAPPER = re.compile(
    r'\s*<\s*(?:const\s+)?(?:\w+\s*::\s*)*(\w+)\s*\*?\s*>\s*[*&]*\s*(\w+)\s*(?:[=;{(,)\[]|:(?!:))')
BEFORE_CREATED = re.compile(
    r'(\w+)\s*=\s*(?:new\s+|std\s*::\s*make_(?:unique|shared)\s*<\s*|\w+_cast\s*<\s*(?:const\s+)?)'
    r'(?:\w+\s*::\s*)*$')


def declared_variables(code, classes):
    """{variable: types} of the declarations of variables, members and parameters of the
    classes that the code holds."""
    found = {}
    for match in IDENTIFIER.finditer(code):
        word = match.group(0)
        if word in WRAPPERS:
            after = AFTER_WRAPPER.match(code, match.end())
            if after and after.group(1) in classes:
                found.setdefault(after.group(2), set()).add(after.group(1))
        elif word in classes:
            after = AFTER_CLASS.match(code, match.end())
            if after and after.group(1) not in STATEMENT_WORDS and after.group(1) != 'const':
                found.setdefault(after.group(1), set()).add(word)
            created = BEFORE_CREATED.search(code[max(0, match.start() - 120):match.start()])
            if created:
                found.setdefault(created.group(1), set()).add(word)
    return found


class Program:
    """Every class's declarations, gathered from the headers of the callers."""

    def __init__(self):
        self.headers = {}
        for path in sources(CALLERS, ('.h',)):
            self.headers[path] = Header(path)
        self.declaring = {}     # name -> classes that declare an operation of the name
        self.slots = {}         # name -> classes with a slot or Q_INVOKABLE of the name
        self.bases = {}
        self.members = {}       # member -> types
        self.returns = {}       # operation name -> return types
        for header in self.headers.values():
            for cls, bases in header.bases.items():
                self.bases.setdefault(cls, []).extend(bases)
            for cls, name, returns in header.declared:
                self.declaring.setdefault(name, set()).add(cls)
                self.returns.setdefault(name, set()).add(returns)
            for cls, name, slot, _ in header.public:
                if slot:
                    self.slots.setdefault(name, set()).add(cls)
        self.classes = set()
        for header in self.headers.values():
            self.classes.update(cls for cls, _, _ in header.declared)
            self.classes.update(header.bases)
        for header in self.headers.values():
            for member, types in declared_variables(header.code, self.classes).items():
                self.members.setdefault(member, set()).update(types)

    def lineage(self, cls):
        seen = []
        todo = [cls]
        while todo:
            current = todo.pop(0)
            if current in seen:
                continue
            seen.append(current)
            todo.extend(self.bases.get(current, []))
        return seen

    def reached(self, cls, name):
        """The classes of the class's lineage that declare the operation."""
        return {c for c in self.lineage(cls) if c in self.declaring.get(name, ())}


class Calls:
    """Which (class, operation) pairs the callers reach."""

    def __init__(self, program):
        self.program = program
        self.reached = set()

    def count(self, classes, name):
        for cls in classes:
            self.reached.add((cls, name))

    def everywhere(self, name):
        self.count(self.program.declaring.get(name, ()), name)

    def by_meta_object(self, text):
        for word in IDENTIFIER.findall(text):
            self.count(self.program.slots.get(word, ()), word)

    def through(self, types, name):
        classes = set()
        for cls in types:
            classes |= self.program.reached(cls, name)
        if classes:
            self.count(classes, name)
        else:
            self.everywhere(name)

    def read_code(self, path):
        program = self.program
        with open(path, errors='ignore') as stream:
            code, strings = split_code(stream.read())
        for text in strings:
            self.by_meta_object(text)
        header = program.headers.get(path)
        if header:
            for cls, accessor in header.properties:
                self.count({cls}, accessor)
        local = declared_variables(code, program.classes)
        lines = code.split('\n')
        contexts = [None]   # per line: the class whose member the line belongs to
        context = None
        for number, line in enumerate(lines, 1):
            if header:
                contexts.append(header.class_at(number))
                continue
            definition = DEFINITION.match(line)
            if definition:
                context = definition.group(1)
            elif line.startswith('}'):
                context = None
            contexts.append(context)
        starts = [0]
        for line in lines:
            starts.append(starts[-1] + len(line) + 1)
        number = 1
        for match in IDENTIFIER.finditer(code):
            name = match.group(0)
            while starts[number] <= match.start():
                number += 1
            if name not in program.declaring:
                continue
            self.read_use(code, match.start(), match.end(), name, contexts[number], local)

    def read_use(self, code, start, end, name, context, local):
        program = self.program
        after = code[end:end + 80].lstrip()
        before = code[max(0, start - 200):start].rstrip()
        if re.search(r'\b(?:SLOT|SIGNAL)\s*\($', before):
            self.count(program.slots.get(name, ()), name)
            return
        qualified = re.search(r'(?:\w+\s*::\s*)+$', before)
        if qualified:
            if names_a_type(before[:qualified.start()], program.classes):
                return
            self.through({re.findall(r'(\w+)\s*::', qualified.group(0))[-1]} & program.classes
                         or {''}, name)
            return
        if not (after.startswith('(') or re.match(r'<[^;(){}]*>\s*\(', after)):
            return
        receiver = re.search(r'(?:\.|->)$', before)
        if not receiver:
            if not names_a_type(before, program.classes):
                self.through({context} if context else set(), name)
            return
        before = before[:receiver.start()].rstrip()
        variable = re.search(r'\b(\w+)$', before)
        if variable:
            word = variable.group(1)
            if word == 'this':
                self.through({context} if context else set(), name)
            else:
                self.through(local.get(word) or program.members.get(word, set()), name)
            return
        if before.endswith(')'):
            accessor = called_before(before)
            if accessor in CASTS:
                cast = re.search(r'<\s*(?:const\s+)?([\w:]+)\s*\*?\s*>\s*\([^()]*\)$', before)
                self.through({last_name(cast.group(1))} if cast else set(), name)
            else:
                self.through(program.returns.get(accessor, set()) & program.classes, name)
            return
        self.everywhere(name)


def names_a_type(text, classes):
    """Whether the text before a name ends in a type, so that the name and its parenthesis
    declare or define a function or a variable rather than call one."""
    word = re.search(r'(\w+)\s*$', text)
    if word:
        return word.group(1) not in STATEMENT_WORDS
    if re.search(r'\w\s*<[^;(){}=|&]*>\s*$', text) and not text.endswith('->'):
        return True
    pointer = re.search(r'(::\s*)?(\w+|>)\s*(?:const\s*)?(?<!&)[*&]\s*$', text)
    if pointer and not re.search(r'(&&|->)\s*$', text):
        word = pointer.group(2)
        return (word == '>' or word in BUILTIN_TYPES or word in classes or word[0].isupper()
                or pointer.group(1) is not None)
    return False


def called_before(text):
    """The name of the function whose call's closing parenthesis ends the text."""
    depth = 0
    for i in range(len(text) - 1, -1, -1):
        if text[i] == ')':
            depth += 1
        elif text[i] == '(':
            depth -= 1
            if depth == 0:
                head = text[:i].rstrip()
                cast = re.search(r'(\w+)\s*<[^<>]*>$', head)
                if cast:
                    return cast.group(1)
                word = re.search(r'(\w+)$', head)
                return word.group(1) if word else None
    return None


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


def main():
    folders = sys.argv[1:] or LIBRARIES
    program = Program()
    calls = Calls(program)
    for path in sources(CALLERS, CODE_SUFFIXES):
        calls.read_code(path)
    for path in sources(CALLERS, META_SUFFIXES):
        with open(path, errors='ignore') as stream:
            calls.by_meta_object(stream.read())
    declared = {}
    uncalled = []
    in_scope = lambda header: any(header.startswith(folder.rstrip('/') + '/') for folder in folders)
    for path, header in sorted(program.headers.items()):
        relative = os.path.relpath(path, ROOT)
        for cls, name, slot, line in header.public:
            declared.setdefault((relative, name), False)
            if (cls, name) not in calls.reached and in_scope(relative):
                uncalled.append((relative, line, name, slot))
    # Overloads share a row: an operation is called when any class of its header is reached.
    called = {(os.path.relpath(path, ROOT), name) for path, header in program.headers.items()
              for cls, name, _, _ in header.public if (cls, name) in calls.reached}
    uncalled = [entry for entry in uncalled if (entry[0], entry[2]) not in called]
    table = decisions()
    listed = {(header, name) for header, _, name, _ in uncalled}
    undecided = sorted({(h, l, n, s) for h, l, n, s in uncalled if (h, n) not in table})
    seen = set()
    for header, line, name, slot in undecided:
        if (header, name) in seen:
            continue
        seen.add((header, name))
        print('%s:%d: %s%s' % (header, line, name, ' (slot)' if slot else ''))
    stale = 0
    for (header, name), decision in sorted(table.items()):
        if not in_scope(header):
            continue
        is_declared = (header, name) in declared
        if decision == REMOVED:
            reason = 'removed, but declared again' if is_declared else None
        elif decision == WIRED:
            if not is_declared:
                reason = 'no longer declared'
            else:
                reason = 'wired, but nothing calls it' if (header, name) in listed else None
        elif (header, name) in listed:
            reason = None
        else:
            reason = 'now called' if is_declared else 'no longer declared'
        if reason:
            stale += 1
            print('%s: stale row %s:%s (%s): %s'
                  % (os.path.relpath(DECISIONS, ROOT), header, name, decision, reason))
    print('%d operations, %d undecided, %d stale rows' % (len(listed), len(seen), stale),
          file=sys.stderr)
    return 1 if seen or stale else 0


if __name__ == '__main__':
    sys.exit(main())
