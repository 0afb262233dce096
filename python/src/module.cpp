// The compiled core of the Python package nimbaris (nimbaris._core): the
// value API of nimbaris/psychrometrics.h for one state and for NumPy arrays of
// states (any shapes that broadcast together, computed in C++ on all cores
// with the interpreter lock released, refusals as NaN with a status and a
// message per element). The package's Python code gives the public functions
// their documentation, their result classes, the solver warnings and the
// pandas, xarray and Dask inputs; it calls only what is defined here.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <structmember.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/cores.h"
#include "processes.h"
#include "vector_states.h"

namespace py = pybind11;

namespace nimbaris::python {

namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Shape = std::vector<py::ssize_t>;

// ------------------------------------------------------------------ arguments

// The input keywords of state() and the pairs they make, in the order of the
// program's menu (first and second as the value API takes them).
struct PairKeys {
    std::string_view first, second;
    InputPair pair;
};
constexpr PairKeys PAIRS[] = {
    {"tdb", "twb", InputPair::tdb_twb}, {"tdb", "phi", InputPair::tdb_phi}, {"tdb", "h", InputPair::tdb_h},
    {"tdb", "w", InputPair::tdb_w},     {"tdb", "v", InputPair::tdb_v},     {"w", "v", InputPair::w_v},
    {"w", "twb", InputPair::w_twb},     {"w", "h", InputPair::w_h},         {"tdb", "tdp", InputPair::tdb_tdp},
    {"tdb", "pv", InputPair::tdb_pv},
};
// The pair of the keywords A and B in either order; null when they make none.
const PairKeys* find_pair(std::string_view a, std::string_view b)
{
    for (const PairKeys& k : PAIRS)
        if ((k.first == a && k.second == b) || (k.first == b && k.second == a))
            return &k;
    return nullptr;
}

constexpr const char* PAIR_LIST = "tdb with twb, phi, h, w, v, tdp or pv; w with v, twb or h";
constexpr double STANDARD_PRESSURE = 101325.0;  // Pa, the program's start-up working pressure

// VALUE as an array of doubles (0-d for a number); a TypeError naming the
// argument for strings, booleans and anything not numeric.
Doubles numbers(const std::string& function, const std::string& name, py::handle value)
{
    const std::string what = function + "(): " + name + " must be a number or an array of numbers";
    if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value))
        throw py::type_error(what + ", not a string (" + py::repr(value).cast<std::string>() + ")");
    py::array a;
    try {
        a = py::module_::import("numpy").attr("asarray")(value);
    } catch (py::error_already_set& e) {
        // What NumPy cannot read as an array (ragged lists, objects that
        // refuse); a MemoryError or an interrupt goes on as it is.
        if (!e.matches(PyExc_TypeError) && !e.matches(PyExc_ValueError))
            throw;
        throw py::type_error(what + ", not " + py::repr(value).cast<std::string>());
    }
    const char kind = a.dtype().kind();
    if (kind != 'i' && kind != 'u' && kind != 'f') {
        const std::string type = a.ndim() == 0 ? py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>()
                                               : "an array of " + py::str(a.dtype()).cast<std::string>();
        throw py::type_error(what + ", not " + type);
    }
    // The conversion to contiguous doubles copies when it must: an input too
    // large to copy raises MemoryError here (array_t's constructor throws
    // where ensure() would give an empty handle).
    return Doubles(a);
}

std::string shape_text(const Shape& s)
{
    std::string t = "(";
    for (std::size_t i = 0; i < s.size(); ++i)
        t += std::to_string(s[i]) + (s.size() == 1 ? "," : i + 1 < s.size() ? ", " : "");
    return t + ")";
}

Shape shape_of(const py::array& a) { return Shape(a.shape(), a.shape() + a.ndim()); }

py::tuple shape_tuple(const Shape& s)
{
    py::tuple t(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        t[i] = py::int_(s[i]);
    return t;
}

// The shape the named arrays broadcast to (NumPy's rule); a ValueError naming
// the two that do not.
Shape broadcast_shape(const std::string& function, const std::vector<std::pair<std::string, Doubles>>& args)
{
    Shape out;
    std::vector<std::string> from;  // which argument set each dimension
    for (const auto& [name, a] : args) {
        const Shape s = shape_of(a);
        if (s.size() > out.size()) {
            out.insert(out.begin(), s.size() - out.size(), 1);
            from.insert(from.begin(), s.size() - from.size(), std::string());
        }
        for (std::size_t k = 0; k < s.size(); ++k) {
            const std::size_t d = out.size() - s.size() + k;
            if (s[k] == out[d] || s[k] == 1)
                continue;
            if (out[d] != 1)
                throw py::value_error(function + "(): " + name + " of shape " + shape_text(s) + " and " + from[d] +
                                      " do not broadcast together");
            out[d] = s[k];
            from[d] = name + " of shape " + shape_text(s);
        }
    }
    return out;
}

// A as an input of the broadcast SHAPE: itself when it has that shape, its
// one value when it is 0-d, otherwise a copy broadcast to the shape (KEEP
// holds whatever the input points into).
Input broadcast_input(const Doubles& a, const Shape& shape, std::vector<Doubles>& keep)
{
    if (a.ndim() == 0) {
        keep.push_back(a);
        return {keep.back().data(), true};
    }
    if (shape_of(a) == shape) {
        keep.push_back(a);
    } else {
        py::object view = py::module_::import("numpy").attr("broadcast_to")(a, shape_tuple(shape));
        keep.push_back(Doubles(py::module_::import("numpy").attr("ascontiguousarray")(view)));
    }
    return {keep.back().data(), false};
}

// The threads asked for; 0 for None, every core this process may use (see
// workers()), which is looked up only for an array.
unsigned thread_count(const std::string& function, py::handle threads)
{
    if (threads.is_none())
        return 0;
    // Python's and NumPy's integers, not booleans (an array of one integer
    // has an index too, and refuses to give it unless it is 0-d).
    const auto not_whole = [&] {
        return py::type_error(function + "(): threads must be a whole number, not " +
                              py::str(py::type::handle_of(threads).attr("__name__")).cast<std::string>());
    };
    if (!PyIndex_Check(threads.ptr()) || py::isinstance<py::bool_>(threads))
        throw not_whole();
    const py::int_ whole = py::reinterpret_steal<py::int_>(PyNumber_Index(threads.ptr()));
    if (!whole) {
        PyErr_Clear();
        throw not_whole();
    }
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
    if (overflow > 0)
        n = 4096;
    if (overflow < 0 || n < 1)
        throw py::value_error(function + "(): threads must be 1 or more, not " + py::str(threads).cast<std::string>());
    return static_cast<unsigned>(std::min<long long>(n, 4096));  // more would only wait
}

unsigned workers(unsigned asked) { return asked == 0 ? platform::available_cores() : asked; }

// VALUE as a double when it is a plain Python number: a float (numpy.float64
// is one) or an int that fits in 64 bits, not a bool. Anything else is read
// through NumPy by numbers(), which gives the same double for these.
std::optional<double> plain_number(py::handle value)
{
    PyObject* o = value.ptr();
    if (PyFloat_Check(o))
        return PyFloat_AS_DOUBLE(o);
    if (PyLong_CheckExact(o)) {
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
        if (overflow == 0 && !(n == -1 && PyErr_Occurred()))
            return static_cast<double>(n);
        PyErr_Clear();
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ results into Python

// The status array of SHAPE, its names written by compute_states.
py::array status_array(const Shape& shape)
{
    py::array out(py::dtype("<U" + std::to_string(STATUS_WIDTH)), shape);
    if (out.itemsize() != static_cast<py::ssize_t>(STATUS_WIDTH * sizeof(char32_t)))
        throw std::logic_error("NumPy's '<U' strings are not UTF-32 here");
    return out;
}

// The N message cells from FIRST, STRIDE bytes apart, set to "" everywhere
// but at the given elements. A new array's cells hold None or NULL (NumPy
// fills a new object array with None, some versions leave it NULL, and so
// does the array API for the object field of a record).
void write_messages(char* first, std::size_t stride, std::size_t n,
                    const std::vector<std::pair<std::size_t, std::string>>& messages)
{
    // Each cell's reference replaced by OBJECT's (memcpy: a record's cells
    // need not lie on pointer boundaries).
    const auto replace = [&](std::size_t i, PyObject* object) {
        char* cell = first + i * stride;
        PyObject* before = nullptr;
        std::memcpy(&before, cell, sizeof before);
        Py_INCREF(object);
        std::memcpy(cell, &object, sizeof object);
        Py_XDECREF(before);
    };
    const py::str empty("");
    for (std::size_t i = 0; i < n; ++i)
        replace(i, empty.ptr());
    std::unordered_map<std::string, py::str> distinct;
    for (const auto& [i, text] : messages) {
        auto it = distinct.find(text);
        if (it == distinct.end())
            it = distinct.emplace(text, py::str(text)).first;
        replace(i, it->second.ptr());
    }
}

// An object array of SHAPE holding "" everywhere but at the given elements.
py::object message_array(const Shape& shape, const std::vector<std::pair<std::size_t, std::string>>& messages)
{
    py::array out(py::dtype("O"), shape);
    write_messages(static_cast<char*>(out.mutable_data()), sizeof(PyObject*), static_cast<std::size_t>(out.size()),
                   messages);
    return out;
}

// The byte offset of the field NAME in the record dtype RECORD, which must be
// of KIND and SIZE bytes (the package's record of every output).
std::size_t record_offset(const py::dtype& record, const char* name, char kind, py::ssize_t size)
{
    const py::dict fields = record.attr("fields");
    if (!fields.contains(name))
        throw std::logic_error(std::string("the record has no field ") + name);
    const py::tuple field = fields[name];
    const py::dtype type = field[0];
    if (type.kind() != kind || type.itemsize() != size || !type.attr("isnative").cast<bool>())
        throw std::logic_error(std::string("the record's field ") + name + " is not of the outputs' type");
    return field[1].cast<std::size_t>();
}

// ------------------------------------------------------------------ one state as the package's State

// The package's class of one state (nimbaris.State, a class with a slot per
// field, then status and message), given by the package as it is imported
// (set_state_class), with the slots' names and the status texts, kept for the
// life of the process.
struct StateClass {
    PyTypeObject* type = nullptr;
    std::array<PyObject*, FIELD_COUNT + 2> names{};
    std::array<PyObject*, STATUS_COUNT> statuses{};
    // Where each slot's reference lies in an instance, as its member
    // descriptor says; empty when a slot is anything else (then it is set by
    // name).
    std::optional<std::array<Py_ssize_t, FIELD_COUNT + 2>> offsets;
};
StateClass STATE_CLASS;

// The offsets of the slots NAMES in instances of TYPE: each a writable member
// holding an object reference (what __slots__ makes).
std::optional<std::array<Py_ssize_t, FIELD_COUNT + 2>> slot_offsets(PyTypeObject* type,
                                                                   const std::array<PyObject*, FIELD_COUNT + 2>& names)
{
    std::array<Py_ssize_t, FIELD_COUNT + 2> offsets{};
    for (std::size_t f = 0; f < names.size(); ++f) {
        // The class's attribute of a slot is its member descriptor.
        const py::object d = py::reinterpret_steal<py::object>(
            PyObject_GetAttr(reinterpret_cast<PyObject*>(type), names[f]));
        if (!d) {
            PyErr_Clear();
            return std::nullopt;
        }
        if (Py_TYPE(d.ptr()) != &PyMemberDescr_Type)
            return std::nullopt;
        const PyMemberDef* m = reinterpret_cast<PyMemberDescrObject*>(d.ptr())->d_member;
        if (m->type != T_OBJECT_EX || (m->flags & READONLY) != 0)
            return std::nullopt;
        offsets[f] = m->offset;
    }
    return offsets;
}

void set_state_class(py::type cls)
{
    if (!STATE_CLASS.type) {
        for (int f = 0; f < FIELD_COUNT + 2; ++f) {
            const char* name = f < FIELD_COUNT ? FIELD_NAMES[f] : f == FIELD_COUNT ? "status" : "message";
            STATE_CLASS.names[f] = PyUnicode_InternFromString(name);
        }
        for (int k = 0; k < STATUS_COUNT; ++k)
            STATE_CLASS.statuses[k] = py::str(status_name(static_cast<Status>(k))).release().ptr();
    }
    // A package imported again (importlib.reload) gives its new class.
    PyTypeObject* old = STATE_CLASS.type;
    STATE_CLASS.type = reinterpret_cast<PyTypeObject*>(cls.release().ptr());
    STATE_CLASS.offsets = slot_offsets(STATE_CLASS.type, STATE_CLASS.names);
    Py_XDECREF(old);
}

// A State of FIELDS, the status ST and MESSAGE, made without a call to its
// __init__: each slot holds what __init__ would set, stored where its member
// descriptor keeps it (a new instance's slots are empty).
py::object new_state(const double* fields, Status st, const std::string& message)
{
    PyTypeObject* type = STATE_CLASS.type;
    const py::object s = py::reinterpret_steal<py::object>(type->tp_alloc(type, 0));
    if (!s)
        throw py::error_already_set();
    const auto set = [&](int slot, py::object value) {
        if (STATE_CLASS.offsets) {
            auto** cell = reinterpret_cast<PyObject**>(reinterpret_cast<char*>(s.ptr()) + (*STATE_CLASS.offsets)[slot]);
            Py_XSETREF(*cell, value.release().ptr());
        } else if (PyObject_SetAttr(s.ptr(), STATE_CLASS.names[slot], value.ptr()) != 0) {
            throw py::error_already_set();
        }
    };
    for (int f = 0; f < FIELD_COUNT; ++f)
        set(f, py::float_(fields[f]));
    set(FIELD_COUNT, py::reinterpret_borrow<py::str>(STATE_CLASS.statuses[static_cast<int>(st)]));
    set(FIELD_COUNT + 1, py::str(message));
    return s;
}

// ------------------------------------------------------------------ long calls

// Ctrl-C during a long computation: Python's signal handler only notes the
// signal, and runs (raising KeyboardInterrupt) when the main thread next asks
// with the interpreter lock held. The computation's calling thread asks
// between its pieces of work. Signals reach only the main thread, so another
// thread has nothing to ask.
StopRequest stop_on_interrupt()
{
    py::module_ threading = py::module_::import("threading");
    const py::object main = threading.attr("main_thread")().attr("ident");
    if (!main.equal(threading.attr("get_ident")()))
        return {};
    return [] {
        py::gil_scoped_acquire locked;
        return PyErr_CheckSignals() != 0;
    };
}

// work() with the interpreter lock released; when it was interrupted, the
// exception the signal handler raised (left set on this thread by
// PyErr_CheckSignals) is raised in Python.
template <class Work>
auto unlocked(Work work)
{
    try {
        py::gil_scoped_release released;
        return work();
    } catch (const Interrupted&) {
        throw py::error_already_set();
    }
}

// ------------------------------------------------------------------ state()

// The state from the given properties (None for those not given): a dict of
// the fields as floats with the status and message for numbers, as arrays of
// the broadcast shape for arrays. A refused single state raises ValueError.
py::object state(py::object tdb, py::object twb, py::object phi, py::object h, py::object w, py::object v,
                 py::object tdp, py::object pv, py::object p, py::object elevation, py::object threads,
                 py::object record)
{
    std::vector<std::pair<std::string, py::handle>> properties;
    const std::pair<const char*, py::handle> given[] = {{"tdb", tdb}, {"twb", twb}, {"phi", phi}, {"h", h},
                                                        {"w", w},     {"v", v},     {"tdp", tdp}, {"pv", pv}};
    for (const auto& [k, value] : given)
        if (!value.is_none())
            properties.emplace_back(k, value);

    if (properties.size() != 2) {
        std::string got = properties.empty() ? "none" : "";
        for (std::size_t i = 0; i < properties.size(); ++i)
            got += (i == 0 ? "" : i + 1 == properties.size() ? " and " : ", ") + properties[i].first;
        throw py::type_error("state() needs two properties, one of the pairs " + std::string(PAIR_LIST) + "; got " +
                             got);
    }
    const PairKeys* pair = find_pair(properties[0].first, properties[1].first);
    if (!pair)
        throw py::type_error("state(): " + properties[0].first + " with " + properties[1].first +
                             " is not an input pair; the pairs are " + PAIR_LIST);
    if (!p.is_none() && !elevation.is_none())
        throw py::type_error("state(): give p or elevation, not both");

    const bool by_elevation = !elevation.is_none();
    const bool first_is_0 = properties[0].first == pair->first;
    const std::vector<std::pair<std::string, Doubles>> inputs = {
        {std::string(pair->first), numbers("state", std::string(pair->first), properties[first_is_0 ? 0 : 1].second)},
        {std::string(pair->second), numbers("state", std::string(pair->second), properties[first_is_0 ? 1 : 0].second)},
        by_elevation ? std::pair{std::string("elevation"), numbers("state", "elevation", elevation)}
                     : std::pair{std::string("p"), p.is_none() ? Doubles(py::float_(STANDARD_PRESSURE))
                                                               : numbers("state", "p", p)},
    };
    const unsigned asked_threads = thread_count("state", threads);

    StateJob job;
    job.pair = pair->pair;
    job.elevation = by_elevation;

    const bool scalar = std::all_of(inputs.begin(), inputs.end(), [](const auto& i) { return i.second.ndim() == 0; });
    py::dict result;
    if (scalar) {
        job.first = {inputs[0].second.data(), true};
        job.second = {inputs[1].second.data(), true};
        job.third = {inputs[2].second.data(), true};
        job.n = 1;
        std::array<double, FIELD_COUNT> fields;
        std::string message;
        const ElementStatus st = state_element(job, 0, fields.data(), message);
        if (st == ElementStatus::refused)
            throw py::value_error(message);
        for (int f = 0; f < FIELD_COUNT; ++f)
            result[FIELD_NAMES[f]] = fields[f];
        result["status"] = status_name(st);
        result["message"] = message;
        return result;
    }

    const Shape shape = broadcast_shape("state", inputs);
    std::vector<Doubles> keep;
    keep.reserve(3);
    job.first = broadcast_input(inputs[0].second, shape, keep);
    job.second = broadcast_input(inputs[1].second, shape, keep);
    job.third = broadcast_input(inputs[2].second, shape, keep);
    job.n = 1;
    for (py::ssize_t d : shape)
        job.n *= static_cast<std::size_t>(d);

    // Every output is allocated before the computation starts, so that one
    // too large for memory raises MemoryError at once.
    StateOutputs out;
    const unsigned threads_used = workers(asked_threads);
    const StopRequest stop = stop_on_interrupt();
    if (!record.is_none()) {
        // One array of records, every output side by side (a Dask chunk's
        // result): made by the array API, whose object cells start NULL,
        // where numpy.empty would first set each to None, one record at a
        // time, at a cost near that of a state.
        const py::dtype type = py::dtype::from_args(record);
        py::array records(type, shape);
        char* first = static_cast<char*>(records.mutable_data());
        out.field_stride = out.status_stride = static_cast<std::size_t>(type.itemsize());
        for (int f = 0; f < FIELD_COUNT; ++f)
            out.field[f] = first + record_offset(type, FIELD_NAMES[f], 'f', sizeof(double));
        out.status = first + record_offset(type, "status", 'U', STATUS_WIDTH * sizeof(char32_t));
        char* message = first + record_offset(type, "message", 'O', sizeof(PyObject*));
        const auto messages = unlocked([&] { return compute_states(job, out, threads_used, stop); });
        write_messages(message, out.field_stride, job.n, messages);
        return records;
    }
    std::array<py::array_t<double>, FIELD_COUNT> fields;
    for (int f = 0; f < FIELD_COUNT; ++f) {
        fields[f] = py::array_t<double>(shape);
        out.field[f] = reinterpret_cast<char*>(fields[f].mutable_data());
    }
    py::array status = status_array(shape);
    out.status = static_cast<char*>(status.mutable_data());

    const auto messages = unlocked([&] { return compute_states(job, out, threads_used, stop); });

    for (int f = 0; f < FIELD_COUNT; ++f)
        result[FIELD_NAMES[f]] = fields[f];
    result["status"] = status;
    result["message"] = message_array(shape, messages);
    return result;
}

// The State of plain numbers (see plain_number) by one of the pairs, with p
// or the elevation or neither, and no threads asked for: the common call for
// one state, made without NumPy or a dict. None for every other call, which
// state() takes, with its errors. A refused state raises ValueError, as from
// state().
py::object number_state(py::handle tdb, py::handle twb, py::handle phi, py::handle h, py::handle w, py::handle v,
                        py::handle tdp, py::handle pv, py::handle p, py::handle elevation, py::handle threads)
{
    if (!STATE_CLASS.type || !threads.is_none() || (!p.is_none() && !elevation.is_none()))
        return py::none();
    const std::pair<std::string_view, py::handle> given[] = {{"tdb", tdb}, {"twb", twb}, {"phi", phi}, {"h", h},
                                                             {"w", w},     {"v", v},     {"tdp", tdp}, {"pv", pv}};
    std::pair<std::string_view, double> known[2];
    int count = 0;
    for (const auto& [k, value] : given) {
        if (value.is_none())
            continue;
        const std::optional<double> x = plain_number(value);
        if (!x || count == 2)
            return py::none();
        known[count++] = {k, *x};
    }
    const PairKeys* pair = count == 2 ? find_pair(known[0].first, known[1].first) : nullptr;
    if (!pair)
        return py::none();
    double third = STANDARD_PRESSURE;
    if (const py::handle pressure = elevation.is_none() ? p : elevation; !pressure.is_none()) {
        const std::optional<double> x = plain_number(pressure);
        if (!x)
            return py::none();
        third = *x;
    }

    const bool first_is_0 = known[0].first == pair->first;
    const double first = known[first_is_0 ? 0 : 1].second, second = known[first_is_0 ? 1 : 0].second;
    StateJob job;
    job.pair = pair->pair;
    job.elevation = !elevation.is_none();
    job.first = {&first, true};
    job.second = {&second, true};
    job.third = {&third, true};
    job.n = 1;
    double fields[FIELD_COUNT];
    std::string message;
    const ElementStatus st = state_element(job, 0, fields, message);
    if (st == ElementStatus::refused)
        throw py::value_error(message);
    return new_state(fields, st, message);
}

// ------------------------------------------------------------------ one-value functions

// f(x) for a number (a ValueError outside its range) or an array (NaN there).
py::object value_function(ValueFunction f, const char* function, const char* name, const char* range, py::handle x,
                          py::handle threads)
{
    const std::string fn = function;
    const std::optional<double> number = plain_number(x);
    const std::optional<Doubles> array = number ? std::nullopt : std::optional(numbers(fn, name, x));
    const unsigned asked_threads = thread_count(fn, threads);

    if (number || array->ndim() == 0) {
        const double in = number ? *number : *array->data();
        const double v = value_element(f, in);
        if (v != v)
            throw py::value_error(fn + "(): " + name + " = " + py::repr(py::float_(in)).cast<std::string>() +
                                  " is outside " + range);
        return py::float_(v);
    }
    const Doubles& a = *array;
    const Shape shape = shape_of(a);
    py::array_t<double> out(shape);
    double* o = out.mutable_data();
    const std::size_t n = static_cast<std::size_t>(a.size());
    const StopRequest stop = stop_on_interrupt();
    unlocked([&] {
        compute_values(f, {a.data(), false}, n, o, workers(asked_threads), stop);
        return 0;
    });
    return out;
}

}  // namespace

}  // namespace nimbaris::python

PYBIND11_MODULE(_core, m)
{
    namespace core = nimbaris::python;
    using py::arg;
    const py::none none;

    m.doc() = "The compiled core of nimbaris: the value API over numbers and NumPy arrays. Use the package nimbaris.";

    m.def("version", [] { return std::string(nimbaris::version()); },
          "The version of the C++ library compiled in (NIMBARIS_VERSION_STRING).");

    m.def("state", &core::state, py::kw_only(), arg("tdb") = none, arg("twb") = none, arg("phi") = none,
          arg("h") = none, arg("w") = none, arg("v") = none, arg("tdp") = none, arg("pv") = none, arg("p") = none,
          arg("elevation") = none,
          arg("threads") = none, arg("record") = none,
          "The fields, status and message of the state (numbers) or states (arrays) from one input pair, as a dict; "
          "for arrays with record (a structured dtype with a field of each), as one array of that dtype.");

    m.def("number_state", &core::number_state, arg("tdb"), arg("twb"), arg("phi"), arg("h"), arg("w"), arg("v"),
          arg("tdp"), arg("pv"), arg("p"), arg("elevation"), arg("threads"),
          "state() of plain numbers, as a State (None for any other call: state() takes those).");
    m.def("set_state_class", &core::set_state_class, arg("cls"),
          "The class number_state() makes (nimbaris.State), given once by the package.");

    m.def(
        "saturation_pressure",
        [](py::object t, py::object threads) {
            return core::value_function(core::ValueFunction::saturation_pressure, "saturation_pressure", "t",
                                        "-100 to 200 °C", t, threads);
        },
        arg("t"), py::kw_only(), arg("threads") = none, "Saturation pressure of pure water, Pa, at t, °C.");

    m.def(
        "pressure_at_elevation",
        [](py::object z, py::object threads) {
            return core::value_function(core::ValueFunction::pressure_at_elevation, "pressure_at_elevation", "z",
                                        "-500 to 10 000 m", z, threads);
        },
        arg("z"), py::kw_only(), arg("threads") = none, "Standard-atmosphere pressure, Pa, at the elevation z, m.");

    // The statuses in code order, and the fields in the order of the results.
    py::list statuses;
    for (int k = 0; k < core::STATUS_COUNT; ++k)
        statuses.append(nimbaris::status_name(static_cast<nimbaris::Status>(k)));
    m.attr("STATUSES") = py::tuple(statuses);
    py::list fields;
    for (const char* f : core::FIELD_NAMES)
        fields.append(f);
    m.attr("FIELDS") = py::tuple(fields);

    // The HVAC processes (processes.cpp); the package re-exports them.
    core::register_processes(m);
}
