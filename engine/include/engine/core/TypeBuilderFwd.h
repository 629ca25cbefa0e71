#pragma once

namespace engine {

/// Declares the builder a type's `static void Describe(TypeBuilder<T>&)` takes, so that headers need
/// not include the field tables (TypeBuilder.h, with JSON); the .cpp that defines Describe does.
template <class C>
class TypeBuilder;

/// The numbers an enumeration field accepts from data files (FieldTraits.h says how to specialise
/// it), declared here so that a header can give its enumeration's range next to the type.
template <class E>
struct EnumFieldRange;

}  // namespace engine
