// The data grid relies on iterator helpers (map, toArray), which the web views
// have but Node 20, which runs the component tests, lacks.

type Helpers = { map?: unknown; toArray?: unknown };
const iteratorPrototype = Object.getPrototypeOf(Object.getPrototypeOf((function* () {})())) as Helpers;

if (typeof iteratorPrototype.toArray !== 'function') {
  Object.defineProperties(iteratorPrototype, {
    map: {
      configurable: true,
      writable: true,
      value: function* <T, U>(this: Iterator<T>, mapper: (value: T, index: number) => U) {
        let index = 0;
        for (let step = this.next(); !step.done; step = this.next()) yield mapper(step.value, index++);
      },
    },
    toArray: {
      configurable: true,
      writable: true,
      value(this: Iterator<unknown>) {
        const values: unknown[] = [];
        for (let step = this.next(); !step.done; step = this.next()) values.push(step.value);
        return values;
      },
    },
  });
}
