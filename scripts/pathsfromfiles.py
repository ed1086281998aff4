#!/usr/bin/python3
"""Refuses a path joined by hand where a reader opens, writes, removes or lists a file.

    scripts/pathsfromfiles.py [build folder [source ...]]

A name that a file brings becomes a path only through basic::fileInFolder or
basic::pathInFolder, whose basic::FolderPath the readers' own openers of named files take
(basic::readFileInFolder, datamodelMesh::findFile, domainGeometry3D::readImageFile, ...): those
cannot be handed anything else. Qt's and the standard library's openers take any text, so the
type cannot stop a reader that joins a folder and a name itself and opens the result with them.
Every library takes names from files, peers, database rows or scripts: this script reads the
parsed code of every translation unit of the libraries (from the build's compile_commands.json,
with libclang) and prints each opener whose path is such a join:

- the construction of a QFile, QSaveFile, QImage, QImageReader, QImageWriter, QPixmap, QSettings,
  QDirIterator, basic::WholeFile or a standard file stream; a call of setFileName, load, save,
  open, rename, copy, link or remove on one of them or on QFile; QDir's mkdir, mkpath, rmdir,
  rmpath, remove and rename; a QDir's construction and setPath (what it then lists or removes);
  fopen; the program's own functions that take a path the user chose
  (a parameter named chosen...), which no name from a file may reach; and every reading function
  of the program (read..., load..., open..., import...) whose parameter reaches one of these,
  itself or through another such function (over every unit read: model::readProjectFile, a
  reader's readModelFile, ...);
- where the path is `QDir::filePath` or `QDir::absoluteFilePath` of anything but a literal or a
  constant name, a QFileInfo of a folder and such a name, a `+` or `QString::append` of '/', "/"
  or `QDir::separator()` onto a text followed by anything but literals and constants, a format
  with a slash followed by a place ("%1/%2") that anything else fills, or std::filesystem::path's
  `/` (or `/=` on a variable) followed by anything but literals and constants;
- in the call itself, in the initialiser of a local variable it names together with what the
  function appends to it (+=, append), and so on through the variables that one copies, or in
  what a function it calls returns: a function whose return joins a name onto a folder is a
  join, and one whose return joins its parameter is a join where a call gives that parameter
  anything but the program's own name (over every unit read).

A QDir of a folder joins a name onto it itself: in remove, mkpath, mkdir, rename, rmdir, rmpath
and cd a name that is not the program's own (nor a basic::FolderPath) is a join too. And
fileInFolder or pathInFolder whose folder is taken from the very name it should hold (the path
of a QFileInfo of it, or a variable made from it) keeps nothing in a folder: that call counts.

In the readers of files (FILE_READERS: the formats, persistence, scene and model libraries) every
opener and every such path counts. The other libraries (the saves' own files, sessions, locks,
backups) name their files themselves: there the openers of a file's content (QFile, QSaveFile,
QImage, QImageReader, QPixmap, basic::WholeFile, setFileName, load) count, with the joins in the
call and its variables.

Names the program makes itself are literals, constants made of them, constants of a namespace or
class, the answers of the unit's functions that return only such names, and a choice between
them, and pass; so does a side file's name that begins with the project's own name (the name of
the file the user chose), every basic::FolderPath, and what a function returning one answers.
It exits with 1 when it printed anything, or when clang reports an error in a translation unit
(its code would be checked only in part).
"""
import os
import re
import sys

import clang.cindex as ci

import parsedcode

READER_FOLDERS = tuple(folder + '/' for folder in (
    'formats', 'domains', 'model', 'scene', 'bim', 'core', 'database', 'server', 'view3d', 'render',
    'app', 'foundation', 'geometry'))
# Classes whose construction takes the path first, and the calls on them that take a path.
OPENERS = {'QFile', 'QSaveFile', 'QImage', 'QImageReader', 'QImageWriter', 'QPixmap', 'QSettings',
           'QDirIterator', 'WholeFile', 'basic_ifstream', 'basic_ofstream', 'basic_fstream'}
OPENING_CALLS = {'setFileName', 'load', 'save', 'open', 'rename', 'copy', 'link', 'remove'}
FOLDER_CALLS = {'mkdir', 'mkpath', 'rmdir', 'rmpath', 'remove', 'rename'}
# What a QDir resolves against its own folder: a name given to these is joined onto the folder by
# the QDir itself, as by filePath; and the QDir of a path (its construction, setPath) lists,
# enters or removes what lies there.
RESOLVING_CALLS = FOLDER_CALLS | {'cd'}
FOLDER_OPENERS = {'QDir'}
FOLDER_OPENING_CALLS = {'setPath'}
# The helpers that hold a name in a folder, and what a folder or a name taken from a text goes
# through: a QFileInfo or QDir of it, or a part of it.
FOLDER_HELPERS = {'fileInFolder', 'pathInFolder'}
DERIVING = {'QFileInfo', 'QDir', 'QString', 'QStringRef', 'QStringView'}
OPENING_FUNCTIONS = {'fopen', 'freopen'}
# The readers of files, where every opener above counts, and the program's own reading functions
# and helpers are followed; in the other libraries, the openers of a file's content.
FILE_READERS = ('formats/', 'bim/persistence/', 'scene/', 'model/', 'tests/data/parsedcode/')
CONTENT_OPENERS = {'QFile', 'QSaveFile', 'QImage', 'QImageReader', 'QPixmap', 'WholeFile'}
CONTENT_CALLS = {'setFileName', 'load'}
JOINS = {'filePath', 'absoluteFilePath'}
PROJECT_NAMES = {'getProjectName'}
# The program's own functions that open what they are given, as far as their parameters reach
# an opener: the readers' (read..., load..., open..., import...).
READING = ('read', 'load', 'open', 'import')
SLASHES = {"'/'", '"/"', "QLatin1Char ( '/' )", "QChar ( '/' )", 'QLatin1String ( "/" )',
           'QDir :: separator ( )'}
LITERAL = re.compile(r'^(?:(?:QStringLiteral|QLatin1String|QString)\s*\(\s*)?(?:u8|u|L)?"[^"]*"\s*\)?$')
CALLS = (ci.CursorKind.CALL_EXPR,)
FUNCTIONS = (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.FUNCTION_TEMPLATE)

K = ci.CursorKind


def reader_file(path):
    relative = os.path.relpath(os.path.realpath(path), parsedcode.ROOT)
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


def is_constant(cursor):
    """A name the program holds as a constant: a const variable made from a literal."""
    inner = stripped(cursor)
    if inner.kind != K.DECL_REF_EXPR or inner.referenced is None \
            or inner.referenced.kind != K.VAR_DECL:
        return False
    variable = inner.referenced.get_definition() or inner.referenced
    if not variable.type.is_const_qualified():
        return False
    # A constant of a namespace, or of a class, is the program's own name wherever it is made.
    scope = variable.semantic_parent
    if scope is not None and scope.kind in (K.NAMESPACE, K.TRANSLATION_UNIT, K.CLASS_DECL,
                                            K.STRUCT_DECL):
        return True
    return any(is_literal(child) for child in variable.get_children() if child.kind.is_expression())


# While a helper's returns are judged: the names of its parameters that count as the program's
# own (what its callers give is judged at each call).
OWN_PARAMETERS = set()


def is_own_name(cursor, depth=0):
    """A literal, a constant, or the answer of a function of the unit whose every return is one
    (a file name chosen by a switch over the program's own kinds)."""
    if is_literal(cursor) or is_constant(cursor):
        return True
    inner = stripped(cursor)
    if inner.kind == K.DECL_REF_EXPR and inner.referenced is not None \
            and inner.referenced.kind == K.PARM_DECL:
        return inner.referenced.spelling in OWN_PARAMETERS
    if inner.kind == K.CONDITIONAL_OPERATOR:
        return all(is_own_name(branch, depth + 1) for branch in list(inner.get_children())[1:])
    variable = variable_of(inner)
    if variable is not None and variable.type.is_const_qualified() and depth <= 2:
        # A local constant made of the program's own names.
        initial = [child for child in variable.get_children() if child.kind.is_expression()]
        if len(initial) == 1 and is_own_name(initial[0], depth + 1):
            return True
    if depth > 2 or inner.kind != K.CALL_EXPR or not program_function(inner.referenced):
        return False
    definition = inner.referenced.get_definition()
    if definition is None:
        return False
    returned = list(_returns(definition))
    return bool(returned) and all(
        all(is_own_name(part, depth + 1) for part in chain(stripped(value)))
        for value in returned)


def is_project_name(cursor):
    """The project's own name (the name of its file, which the user chose), or a variable made of
    it: a side file's name that begins with it is the program's own."""
    inner = stripped(cursor)
    if inner.kind == K.CALL_EXPR and inner.spelling in PROJECT_NAMES:
        return True
    if inner.kind == K.CONDITIONAL_OPERATOR:
        # The project's name, or none without a project.
        branches = [stripped(branch) for branch in list(inner.get_children())[1:]]
        return any(is_project_name(branch) for branch in branches) and all(
            is_project_name(branch) or not list(branch.get_children()) or text(branch) in (
                'QString ( )', '') for branch in branches)
    variable = variable_of(inner)
    if variable is None:
        return False
    initial = [child for child in variable.get_children() if child.kind.is_expression()]
    return len(initial) == 1 and stripped(initial[0]).kind == K.CALL_EXPR \
        and stripped(initial[0]).spelling in PROJECT_NAMES


def is_programs_name(parts):
    """Whether the parts after a slash are the program's own: literals and constants, or a side
    file's name that begins with the project's name."""
    return all(is_own_name(part) for part in parts) or (bool(parts) and is_project_name(parts[0]))


def member_object(cursor):
    """The object a member call is made on."""
    for child in cursor.get_children():
        if child.kind == K.MEMBER_REF_EXPR:
            return next(iter(child.get_children()), None)
    return None


def chain(cursor):
    """The operands of a chain of + calls and of QString::append, left to right."""
    if cursor.kind == K.CALL_EXPR and cursor.spelling == 'append' \
            and member_of(cursor, {'QString'}):
        appended = member_object(cursor)
        head = chain(stripped(appended)) if appended is not None else []
        return head + list(cursor.get_arguments())
    if cursor.kind != K.CALL_EXPR or cursor.spelling != 'operator+':
        return [cursor]
    operands = [child for child in cursor.get_children()
                if not (stripped(child).kind == K.DECL_REF_EXPR
                        and stripped(child).spelling == 'operator+')]
    return [part for operand in operands for part in chain(stripped(operand))]


def appended_to(variable):
    """What the function that holds a local text variable appends to it with += or append, in
    the order of the source: the rest of a join made step by step."""
    function = variable.semantic_parent
    if function is None or function.kind not in FUNCTIONS + (K.CONSTRUCTOR,):
        return []
    calls = [node for node in function.walk_preorder()
             if node.kind == K.CALL_EXPR and node.spelling in ('operator+=', 'append')]
    # An append made on another append's answer is taken with the outer one, whole.
    inner = {stripped(member_object(node)).hash for node in calls
             if node.spelling == 'append' and member_object(node) is not None}
    parts = []
    for node in calls:
        if node.hash in inner:
            continue
        given = list(node.get_arguments())
        if node.spelling == 'append':
            appended = chain(node)
            target, given = appended[0], appended[1:]
        else:
            operands = [child for child in node.get_children()
                        if not (stripped(child).kind == K.DECL_REF_EXPR
                                and stripped(child).spelling == 'operator+=')]
            target, given = (operands[0], operands[1:]) if operands else (None, [])
        named = variable_of(target) if target is not None else None
        if named is not None and named == variable:
            parts += [part for value in given for part in chain(stripped(value))]
    return parts


def is_format_join(cursor):
    """QString::arg on a format whose slash is followed by a place ("%1/%2") that anything but the
    program's own names fills: the places take the arguments in their order, the innermost
    call's first."""
    calls = []
    while cursor is not None and cursor.kind == K.CALL_EXPR and cursor.spelling == 'arg' \
            and member_of(cursor, {'QString'}):
        calls.insert(0, list(cursor.get_arguments()))
        cursor = member_object(cursor)
        cursor = stripped(cursor) if cursor is not None else None
    filled = [argument for arguments in calls for argument in arguments]
    if cursor is None or not filled or not is_literal(cursor):
        return False
    spelled = next((node.spelling for node in cursor.walk_preorder()
                    if node.kind == K.STRING_LITERAL), None) or text(cursor)
    slash = spelled.find('/')
    if slash < 0:
        return False
    places = sorted({int(number) for number in re.findall(r'%(\d+)', spelled)})
    named = {int(number) for number in re.findall(r'%(\d+)', spelled[slash:])}
    # A side file's name that begins with the project's name is the program's own, as in a +.
    first = re.match(r'/%(\d+)', spelled[slash:])
    first = int(first.group(1)) if first else None
    return any(place in named and not is_own_name(argument)
               and not (place == first and is_project_name(argument))
               for place, argument in zip(places, filled))


def is_slash(cursor):
    spelled = text(cursor)
    if spelled in SLASHES:
        return True
    return not spelled and bool({node.spelling for node in cursor.walk_preorder()
                                 if node.kind == K.STRING_LITERAL} & {'"/"', 'u"/"'})


def member_of(cursor, classes):
    called = cursor.referenced
    return called is not None and called.semantic_parent is not None \
        and called.semantic_parent.spelling in classes


def is_folder_path(cursor):
    return 'FolderPath' in cursor.type.spelling


def is_filesystem_path(cursor):
    return plain_type(cursor).get_declaration().spelling == 'path' \
        and 'filesystem' in plain_type(cursor).spelling


def plain_type(cursor):
    type_ = cursor.type.get_canonical()
    if type_.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
        type_ = type_.get_pointee().get_canonical()
    return type_


def divided(cursor):
    """The operands of a chain of std::filesystem::path's / calls, left to right."""
    if cursor.kind != K.CALL_EXPR or cursor.spelling != 'operator/' \
            or not is_filesystem_path(cursor):
        return [cursor]
    operands = [child for child in cursor.get_children()
                if not (stripped(child).kind == K.DECL_REF_EXPR
                        and stripped(child).spelling == 'operator/')]
    return [part for operand in operands for part in divided(stripped(operand))]


def is_join(cursor):
    if cursor.kind != K.CALL_EXPR:
        return False
    called = cursor.referenced
    if cursor.spelling == 'operator/' and is_filesystem_path(cursor):
        # A folder and a name joined by the path's own separator: a join unless all after the
        # folder is the program's own.
        return not all(is_own_name(part) for part in divided(cursor)[1:])
    if cursor.spelling in JOINS and member_of(cursor, {'QDir'}):
        given = arguments(cursor)[-1:]
        return bool(given) and given[0].kind != K.MEMBER_REF_EXPR \
            and not is_programs_name(chain(stripped(given[0])))
    if called is not None and called.kind == K.CONSTRUCTOR and called.spelling == 'QFileInfo':
        given = list(cursor.get_arguments())
        return len(given) == 2 and 'QDir' in given[0].type.spelling \
            and not is_own_name(given[1])
    if cursor.spelling == 'arg':
        return is_format_join(cursor)
    if cursor.spelling not in ('operator+', 'append'):
        return False
    # A folder, a slash and a name: joined by hand unless all after the slash is the program's
    # own, a literal or a constant. A folder and a slash alone are the start of a join.
    return joins(chain(cursor))


def joins(parts):
    """Whether the parts of a text, in their order, join a name onto a folder by hand."""
    slashes = [position for position, part in enumerate(parts) if is_slash(part)]
    if not slashes:
        return False
    name = parts[slashes[0] + 1:]
    return not name or not is_programs_name(name)


def variable_of(cursor):
    """The local or global variable a reference names, with its initialiser."""
    inner = stripped(cursor)
    if inner.kind == K.DECL_REF_EXPR and inner.referenced is not None \
            and inner.referenced.kind == K.VAR_DECL:
        return inner.referenced
    return None


def first_visit(variable, followed):
    """Whether a variable is met for the first time on this walk; it is then marked as met."""
    key = variable.get_usr() or variable.hash
    if key in followed:
        return False
    followed.add(key)
    return True


def holds_join(cursor, followed=None):
    """Whether the expression holds a join, itself or through the variables it copies."""
    followed = set() if followed is None else followed
    if is_folder_path(cursor):
        return False
    if is_join(cursor):
        return True
    if cursor.kind == K.CALL_EXPR and cursor.spelling == 'operator+':
        return any(holds_join(part, followed) for part in chain(cursor) if part != cursor)
    variable = variable_of(cursor)
    if variable is not None:
        if not first_visit(variable, followed):
            return False
        initial = [child for child in variable.get_children() if child.kind.is_expression()]
        parts = [part for value in initial for part in chain(stripped(value))] \
            + appended_to(variable)
        return joins(parts) or divided_in_place(variable) \
            or any(holds_join(part, followed) for part in parts)
    return any(holds_join(child, followed) for child in cursor.get_children())


def divided_in_place(variable):
    """Whether the function that holds a local std::filesystem::path joins a name onto it with
    /= that is not the program's own."""
    function = variable.semantic_parent
    if function is None or function.kind not in FUNCTIONS + (K.CONSTRUCTOR,):
        return False
    for node in function.walk_preorder():
        if node.kind != K.CALL_EXPR or node.spelling != 'operator/=':
            continue
        operands = [child for child in node.get_children()
                    if not (stripped(child).kind == K.DECL_REF_EXPR
                            and stripped(child).spelling == 'operator/=')]
        named = variable_of(operands[0]) if len(operands) == 2 else None
        if named is not None and named == variable and not is_own_name(operands[1]):
            return True
    return False


def called_functions(cursor, followed=None):
    """The program's functions whose answer the expression takes, itself or through the variables
    it copies; what answers a FolderPath is the helpers' own and is left out."""
    followed = set() if followed is None else followed
    found = set()
    if is_folder_path(cursor):
        return found
    if cursor.kind == K.CALL_EXPR and cursor.referenced is not None \
            and cursor.referenced.kind in FUNCTIONS and cursor.referenced.get_usr():
        found.add((cursor.referenced.get_usr(), argument_kinds(cursor)))
    variable = variable_of(cursor)
    if variable is not None:
        if not first_visit(variable, followed):
            return found
        children = variable.get_children()
    else:
        children = cursor.get_children()
    for child in children:
        found |= called_functions(child, followed)
    return found


def argument_kinds(call, parameters=()):
    """What each argument of a call is: 'own' (the program's name), the position of the
    parameter of the calling helper that it passes on, or 'other'."""
    kinds = []
    for argument in call.get_arguments():
        inner = stripped(argument)
        if is_folder_path(argument) or is_own_name(argument):
            kinds.append('own')
        elif inner.kind == K.DECL_REF_EXPR and inner.referenced is not None \
                and inner.referenced.kind == K.PARM_DECL \
                and inner.referenced.spelling in parameters:
            kinds.append(parameters.index(inner.referenced.spelling))
        else:
            kinds.append('other')
    return tuple(kinds)


def helper_facts(function):
    """Whether a helper's return is a join of something besides its parameters, the positions of
    the parameters its return joins as a name, and the calls its returns answer with, with what
    each argument is."""
    global OWN_PARAMETERS
    parameters = tuple(parameter.spelling for parameter in function.get_arguments())
    returned = list(_returns(function))
    try:
        OWN_PARAMETERS = set(parameters)
        direct = any(holds_join(value) for value in returned)
        positions = set()
        for position, name in enumerate(parameters):
            OWN_PARAMETERS = set(parameters) - {name}
            if any(holds_join(value) for value in returned):
                positions.add(position)
        calls = set()
        OWN_PARAMETERS = set()
        for value in returned:
            for node in value.walk_preorder():
                if node.kind == K.CALL_EXPR and program_function(node.referenced):
                    calls.add((node.referenced.get_usr(), argument_kinds(node, parameters)))
    finally:
        OWN_PARAMETERS = set()
    return direct, frozenset(positions), frozenset(calls)


def in_file_reader(cursor):
    location = cursor.location
    return location.file is not None and os.path.relpath(
        os.path.realpath(location.file.name), parsedcode.ROOT).startswith(FILE_READERS)


def opened_paths(cursor):
    """The name of an opener and the expressions it takes as paths, or None. Outside the
    readers of files, the openers that read or write a file's content."""
    if cursor.kind != K.CALL_EXPR:
        return None
    called = cursor.referenced
    if called is None:
        return None
    given = list(cursor.get_arguments())
    every = in_file_reader(cursor)
    openers = OPENERS if every else CONTENT_OPENERS
    if called.kind == K.CONSTRUCTOR and called.spelling in openers:
        return called.spelling, given[:1]
    if every and called.kind == K.CONSTRUCTOR and called.spelling in FOLDER_OPENERS and given \
            and 'QDir' not in given[0].type.spelling:
        return called.spelling, given[:1]
    if every and called.kind == K.CXX_METHOD and called.spelling in FOLDER_OPENING_CALLS \
            and member_of(cursor, FOLDER_OPENERS):
        return called.spelling, given[:1]
    if called.kind == K.CXX_METHOD and (
            (called.spelling in (OPENING_CALLS if every else CONTENT_CALLS)
             and member_of(cursor, openers))
            or (every and called.spelling in FOLDER_CALLS and member_of(cursor, {'QDir'}))):
        return called.spelling, given
    if every and called.kind == K.FUNCTION_DECL and called.spelling in OPENING_FUNCTIONS:
        return called.spelling, given[:1]
    if called.kind in FUNCTIONS:
        chosen = [argument for argument, parameter in zip(given, called.get_arguments())
                  if parameter.spelling.startswith('chosen')]
        if chosen:
            return called.spelling, chosen
    return None


def message(name, path):
    return '%s opens a path joined by hand: %s' % (name, text(path)[:120])


def holds_folder(cursor):
    """Whether a QDir is one of a folder: anything but a QDir made without a path."""
    inner = stripped(cursor)
    variable = variable_of(inner)
    if variable is not None:
        made = [child for child in variable.get_children() if child.kind.is_expression()]
        if not made:
            return False
        inner = stripped(made[0])
    if inner.kind == K.CALL_EXPR and inner.spelling == 'QDir':
        # A default argument has no tokens of its own.
        return any(text(given) for given in inner.get_arguments())
    return True


def resolved_by_folder(cursor):
    """The message for a name that a QDir of a folder joins onto it itself (remove, mkpath, cd,
    ...), in the readers of files: anything but the program's own name or a FolderPath."""
    if cursor.spelling not in RESOLVING_CALLS or not member_of(cursor, {'QDir'}) \
            or cursor.referenced.kind != K.CXX_METHOD or not in_file_reader(cursor):
        return None
    folder = member_object(cursor)
    if folder is None or not holds_folder(folder):
        return None
    for name in cursor.get_arguments():
        if not text(name) or is_folder_path(name) or is_programs_name(chain(stripped(name))):
            continue
        return message(cursor.spelling, name)
    return None


def _declared(cursor):
    location = cursor.location
    return (location.file.name if location.file else '', location.line, location.column,
            cursor.spelling)


def sources(cursor, followed=None):
    """What a text is made from: itself, the variables it copies, and the texts whose folder,
    file name or part it takes through a QFileInfo, a QDir or a QString of them; the program's
    own names are left out."""
    followed = set() if followed is None else followed
    inner = stripped(cursor)
    found = set()
    if is_literal(inner) or is_constant(inner):
        return found
    spelled = text(inner)
    if spelled:
        found.add(spelled)
    referenced = inner.referenced if inner.kind == K.DECL_REF_EXPR else None
    if referenced is not None and referenced.kind in (K.VAR_DECL, K.PARM_DECL):
        found.add(_declared(referenced))
        if referenced.kind == K.VAR_DECL and first_visit(referenced, followed):
            for child in referenced.get_children():
                if child.kind.is_expression():
                    found |= sources(child, followed)
        return found
    if inner.kind != K.CALL_EXPR or inner.referenced is None:
        return found
    if inner.referenced.kind == K.CONSTRUCTOR and inner.referenced.spelling in DERIVING:
        for given in inner.get_arguments():
            found |= sources(given, followed)
    elif member_of(inner, DERIVING):
        made = member_object(inner)
        if made is not None:
            found |= sources(made, followed)
    return found


def folder_from_name(cursor):
    """The message for a call of fileInFolder or pathInFolder, in the readers of files, whose
    folder is taken from the very name it should hold (the folder of a QFileInfo of the name):
    the name then goes wherever it says."""
    called = cursor.referenced
    if cursor.spelling not in FOLDER_HELPERS or called is None or called.kind not in FUNCTIONS \
            or called.semantic_parent is None or called.semantic_parent.spelling != 'basic' \
            or not in_file_reader(cursor):
        return None
    given = list(cursor.get_arguments())
    if len(given) != 2 or not sources(given[0]) & sources(given[1]):
        return None
    return '%s takes its folder from the name it holds: %s' % (cursor.spelling,
                                                               text(given[0])[:120])


def finding(cursor):
    if cursor.kind != K.CALL_EXPR or cursor.referenced is None:
        return None
    opened = opened_paths(cursor)
    if opened is not None:
        name, paths = opened
        for path in paths:
            if holds_join(path):
                return message(name, path)
    return resolved_by_folder(cursor) or folder_from_name(cursor)


def _own_cursors(cursor, own):
    for child in cursor.get_children():
        if child.location.file is not None and own(child.location.file.name):
            yield from child.walk_preorder()


def _returns(function):
    """The expressions a function's return statements answer, lambdas' own left out."""
    pending = list(function.get_children())
    while pending:
        node = pending.pop()
        if node.kind == K.LAMBDA_EXPR:
            continue
        if node.kind == K.RETURN_STMT:
            yield from node.get_children()
        else:
            pending.extend(node.get_children())


def parameters_in(cursor, followed=None):
    """The names of the parameters whose text the expression takes, itself or through the
    variables it copies."""
    followed = set() if followed is None else followed
    names = set()
    for node in cursor.walk_preorder():
        if node.kind != K.DECL_REF_EXPR or node.referenced is None:
            continue
        if node.referenced.kind == K.PARM_DECL:
            names.add(node.referenced.spelling)
        elif node.referenced.kind == K.VAR_DECL and first_visit(node.referenced, followed):
            for child in node.referenced.get_children():
                names |= parameters_in(child, followed)
    return names


def program_function(called):
    """Whether the function called is the program's own: declared in its sources."""
    return called is not None and called.kind in FUNCTIONS and called.location.file is not None \
        and os.path.realpath(called.location.file.name).startswith(parsedcode.ROOT + os.sep) \
        and bool(called.get_usr())


def _place(cursor):
    location = cursor.location
    return os.path.relpath(os.path.realpath(location.file.name), parsedcode.ROOT), location.line, \
        location.column


class UnitJoins:
    """What a unit holds for the judgement over all units: the functions whose return is a join or
    takes the answer of other functions; the parameters of the program's functions that reach
    an opener, or another function's parameter; and the paths handed to openers and to the
    program's functions that are joins or take a function's answer."""

    def __init__(self, own=reader_file):
        self.own = own

    def __call__(self, unit):
        helpers = {}
        passed = set()
        handed = []
        for cursor in _own_cursors(unit.cursor, self.own):
            if cursor.kind in FUNCTIONS + (K.CONSTRUCTOR,) and cursor.is_definition():
                if cursor.kind != K.CONSTRUCTOR \
                        and 'FolderPath' not in cursor.result_type.spelling:
                    helpers[cursor.get_usr()] = helper_facts(cursor)
                passed |= self.parameters_passed(cursor)
                continue
            if cursor.kind != K.CALL_EXPR or not in_file_reader(cursor):
                continue
            opened = opened_paths(cursor)
            if opened is not None:
                name, paths = opened
                target = None
            elif program_function(cursor.referenced) \
                    and cursor.referenced.spelling.startswith(READING):
                name = cursor.referenced.spelling
                paths = list(cursor.get_arguments())
                target = cursor.referenced.get_usr()
            else:
                continue
            for position, path in enumerate(paths):
                if is_folder_path(path):
                    continue
                joined = opened is None and holds_join(path)
                called = frozenset() if joined or opened is not None and holds_join(path) \
                    else frozenset(called_functions(path))
                if joined or called:
                    handed.append(_place(cursor) + (message(name, path), target, position,
                                                    joined, called))
        return helpers, frozenset(passed), handed

    @staticmethod
    def parameters_passed(function):
        """(function, parameter, where it goes): None for an opener, or (function, position)."""
        parameters = [parameter.spelling for parameter in function.get_arguments()]
        usr = function.get_usr()
        found = set()
        if not parameters or not usr:
            return found
        for node in function.walk_preorder():
            if node.kind != K.CALL_EXPR:
                continue
            opened = opened_paths(node)
            if opened is not None:
                for path in opened[1]:
                    for name in parameters_in(path) & set(parameters):
                        found.add((usr, parameters.index(name), None))
            elif program_function(node.referenced) and node.referenced.get_usr() != usr \
                    and node.referenced.spelling.startswith(READING):
                for position, argument in enumerate(node.get_arguments()):
                    if is_folder_path(argument):
                        continue
                    for name in parameters_in(argument) & set(parameters):
                        found.add((usr, parameters.index(name),
                                   (node.referenced.get_usr(), position)))
        return found


def joined_by_helpers(units):
    """The openers, and the parameters of the program's functions that reach one, whose path is
    a join, or is what a function answers that returns a join (itself or through the functions
    it answers with), over the functions of every unit read."""
    helpers = {}
    for unit_helpers, _, _ in units:
        for usr, facts in unit_helpers.items():
            helpers.setdefault(usr, facts)
    # Helpers that join whatever they are given, and the parameters that others join.
    joining = {usr for usr, (direct, _, _) in helpers.items() if direct}
    positions = {usr: set(joined) for usr, (_, joined, _) in helpers.items()}
    changed = True
    while changed:
        changed = False
        for usr, (_, _, calls) in helpers.items():
            for called, kinds in calls:
                if called in joining and usr not in joining:
                    joining.add(usr)
                    changed = True
                for position in positions.get(called, ()):
                    kind = kinds[position] if position < len(kinds) else 'own'
                    if kind == 'other' and usr not in joining:
                        joining.add(usr)
                        changed = True
                    elif isinstance(kind, int) and kind not in positions[usr]:
                        positions[usr].add(kind)
                        changed = True

    def joined_by(called):
        return any(usr in joining or any(
            position < len(kinds) and kinds[position] != 'own'
            for position in positions.get(usr, ())) for usr, kinds in called)
    edges = {edge for _, passed, _ in units for edge in passed}
    opening = {(usr, position) for usr, position, target in edges if target is None}
    changed = True
    while changed:
        changed = False
        for usr, position, target in edges:
            if target is not None and (usr, position) not in opening and target in opening:
                opening.add((usr, position))
                changed = True
    found = set()
    for _, _, handed in units:
        for path, line, column, what, target, position, joined, called in handed:
            if target is not None and (target, position) not in opening:
                continue
            if joined or joined_by(called):
                found.add((path, line, column, what))
    return found


def main():
    return parsedcode.run(reader_file, finding,
                          '%d translation units of the libraries open no path joined by hand',
                          facts=UnitJoins, judge=joined_by_helpers)


if __name__ == '__main__':
    sys.exit(main())
