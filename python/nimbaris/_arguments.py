"""Argument mistakes in the words of nimbaris: a public function keeps its
real signature (help() and inspect show it), and a call that does not fit it
gets a TypeError that says what the function takes instead of Python's
generic one."""
import functools
import inspect


def explained(*, too_many, unexpected, missing=None):
    """A decorator: calls with more positional arguments than the function
    takes raise TypeError(too_many(count)), an unknown keyword k raises
    TypeError(unexpected(k)), and a required argument r left out raises
    TypeError(missing(r)). Calls that fit go straight through."""

    def decorate(function):
        parameters = inspect.signature(function).parameters.values()
        names = frozenset(p.name for p in parameters)
        positional = [p.name for p in parameters if p.kind is p.POSITIONAL_OR_KEYWORD]
        required = [p.name for p in parameters if p.default is p.empty]

        @functools.wraps(function)
        def call(*args, **kwargs):
            if len(args) > len(positional):
                raise TypeError(too_many(len(args)))
            if not names.issuperset(kwargs):
                raise TypeError(unexpected(next(k for k in kwargs if k not in names)))
            for i, name in enumerate(required):
                if i >= len(args) and name not in kwargs:
                    raise TypeError(missing(name))
            return function(*args, **kwargs)

        return call

    return decorate


def checked_within(function):
    """A decorator for a function called in loops (state()), which saves
    explained()'s second call by taking *args and **unexpected itself and
    refusing them in its body: its signature as help() and inspect show it,
    without those two."""
    signature = inspect.signature(function)
    function.__signature__ = signature.replace(parameters=[
        p for p in signature.parameters.values() if p.kind not in (p.VAR_POSITIONAL, p.VAR_KEYWORD)])
    return function
