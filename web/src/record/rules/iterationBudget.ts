// The work budget that bounds every series expansion.
import { DomainError } from '../../errors/domainError';
import { recurrenceLimits } from './recurrenceLimits';

/** Units of work left to the iterations that share it; every period and candidate date costs one. */
export interface IterationBudget {
  remaining: number;
}

export function createIterationBudget(): IterationBudget {
  return { remaining: recurrenceLimits.iterations };
}

/** Pays `units`; EXPANSION_LIMIT "recurrence.iterations" once the budget falls below zero. */
export function spendIterations(budget: IterationBudget, units = 1): void {
  budget.remaining -= units;
  if (budget.remaining < 0) throw new DomainError('EXPANSION_LIMIT', 'recurrence.iterations');
}
