-- needs: girvi.view
SELECT id, loan_amount, interest_rate, interest_type, pledge_date, payments FROM girvi WHERE status IN ('active', 'defaulted')
